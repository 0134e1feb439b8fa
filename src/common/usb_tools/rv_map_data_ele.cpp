/*
 * Formats an element's value for debug text. Integers are shown in decimal and reals in their
 * shortest form. Text is shown as it is, lists are bracketed and comma-separated, and an empty
 * variant shows as null.
 */
#include "common/usb_tools/rv_map_data_ele.h"

#include <QLocale>
#include <QStringList>

namespace {

// Reals as their shortest form, with ".0" on whole numbers ("1.0", "0.25").
QString realText(double v) {
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    // Only plain digit output gets ".0". 'e' marks exponent form, and 'n' and 'i' catch nan and
    // inf. So 1 becomes "1.0", while 1e+20 and inf stay as they are.
    if (!s.contains(u'.') && !s.contains(u'e') && !s.contains(u'n') && !s.contains(u'i'))
        s += QStringLiteral(".0");
    return s;
}

template <class List, class Text>
QString listText(const List& list, Text text) {
    QStringList items;
    for (const auto& item : list) items << text(item);
    return u'[' + items.join(QStringLiteral(", ")) + u']';
}

QString valueText(const RvMapDataEle::Value& value) {
    if (auto* i = std::get_if<std::int64_t>(&value)) return QString::number(*i);
    if (auto* r = std::get_if<double>(&value)) return realText(*r);
    if (auto* s = std::get_if<QString>(&value)) return *s;
    if (auto* ints = std::get_if<std::vector<std::int64_t>>(&value))
        return listText(*ints, [](std::int64_t v) { return QString::number(v); });
    if (auto* reals = std::get_if<std::vector<double>>(&value)) return listText(*reals, realText);
    return QStringLiteral("null");
}

}  // namespace

QString RvMapDataEle::toString() const {
    return QStringLiteral("length: ") + QString::number(length) + QStringLiteral(" --- type: ") +
           type + QStringLiteral(" --- value: ") + valueText(value);
}
