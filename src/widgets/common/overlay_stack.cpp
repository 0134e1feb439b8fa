/*
 * Keeps one window's modal routes in opening order and is what calls each route's opened and
 * closed hooks. Routes are held by weak pointers, so deleted routes drop out, and the open ones
 * are derived from that list on demand. Every push or close emits changed.
 */
#include "widgets/common/overlay_stack.h"

#include "widgets/common/overlay_route.h"

OverlayStack::OverlayStack(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("overlayStack"));
}

OverlayStack* OverlayStack::of(QWidget* context) {
    if (!context) return nullptr;
    QWidget* window = context->window();
    if (auto* stack = window->findChild<OverlayStack*>(QStringLiteral("overlayStack"),
                                                       Qt::FindDirectChildrenOnly))
        return stack;
    // The new stack is parented to the window and carries the name searched above, so later calls
    // find it.
    return new OverlayStack(window);
}

QList<OverlayRoute*> OverlayStack::routes() const {
    QList<OverlayRoute*> open;
    for (const auto& r : routes_) {
        if (r && r->isOpen()) open.append(r.data());
    }
    return open;
}

OverlayRoute* OverlayStack::top() const {
    const auto open = routes();
    return open.isEmpty() ? nullptr : open.last();
}

void OverlayStack::push(OverlayRoute* route) {
    if (!route || route->isOpen()) return;
    routes_.removeAll(nullptr);
    routes_.append(route);
    connect(route, &QObject::destroyed, this, [this] { routes_.removeAll(nullptr); });
    route->opened();
    if (topLayer_) topLayer_->raise();
    emit changed();
}

void OverlayStack::close(OverlayRoute* route) {
    if (!route || !route->isOpen() || !routes_.contains(route)) return;
    // Only the top route gives focus back to its former holder; closing a lower one leaves focus
    // with the routes above.
    const bool wasTop = route == top();
    routes_.removeAll(route);
    route->closed(wasTop);
    emit changed();
}

void OverlayStack::dismiss() {
    // top() is worked out again each round, because close removes the route from the list.
    while (OverlayRoute* route = top()) {
        const QString name = route->routeName();
        if (!name.isEmpty() && name != QLatin1String("/")) break;
        close(route);
    }
}

void OverlayStack::setTopLayer(QWidget* layer) {
    topLayer_ = layer;
    if (layer) layer->raise();
}
