/*
 * Keeps the data of each running drag in a process-wide map under a random 64-bit token, and puts
 * only the text "pid:token" into the mime payload. `beginEffectDragMime` stores the data and makes
 * the payload, `effectDragFromMime` looks the payload up and returns a copy, and
 * `endEffectDragMime` erases the entry. A payload of another shape, another process or an erased
 * token yields nothing.
 */
#include "pages/main_window/effect_chain/effect_draging_data.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QRandomGenerator>

#include <map>

namespace {

std::map<quint64, EffectDragingData>& liveDrags() {
    static std::map<quint64, EffectDragingData> drags;
    return drags;
}

// Example: process 4242 and token 17 give "4242:17".
QByteArray payloadFor(quint64 token) {
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(token);
}

std::optional<quint64> tokenOf(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(QLatin1String(effectDragMimeType))) return std::nullopt;
    const QList<QByteArray> parts = mime->data(QLatin1String(effectDragMimeType)).split(':');
    // Exactly one colon is accepted; any other shape names nothing.
    if (parts.size() != 2) return std::nullopt;
    bool pidOk = false;
    bool tokenOk = false;
    const qint64 pid = parts[0].toLongLong(&pidOk);
    const quint64 token = parts[1].toULongLong(&tokenOk);
    // Both parts must parse and the process id must be this one's, so a payload from another
    // program names nothing.
    if (!pidOk || !tokenOk || pid != QCoreApplication::applicationPid()) return std::nullopt;
    return token;
}

}  // namespace

std::unique_ptr<QMimeData> beginEffectDragMime(const EffectDragingData& data) {
    quint64 token = 0;
    // Zero is never used, and a token already in the table is drawn again, so each token names at
    // most one live drag.
    do {
        token = QRandomGenerator::system()->generate64();
    } while (token == 0 || liveDrags().contains(token));
    liveDrags()[token] = data;
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QLatin1String(effectDragMimeType), payloadFor(token));
    return mime;
}

void endEffectDragMime(const QMimeData* mime) {
    if (const auto token = tokenOf(mime)) liveDrags().erase(*token);
}

std::optional<EffectDragingData> effectDragFromMime(const QMimeData* mime) {
    const auto token = tokenOf(mime);
    if (!token) return std::nullopt;
    const auto it = liveDrags().find(*token);
    if (it == liveDrags().end()) return std::nullopt;
    // A copy is returned; the stored entry stays until the drag ends.
    return it->second;
}
