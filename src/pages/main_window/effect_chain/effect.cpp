/*
 * Maps module numbers to their fixed category names and back, derives picture keys from those
 * names, and names each drag side as text.
 */
#include "pages/main_window/effect_chain/effect.h"

const QStringList& moduleCategoryNames() {
    static const QStringList names{
        QStringLiteral("DYN"), QStringLiteral("FREQ"),    QStringLiteral("WAH"),
        QStringLiteral("DRV"), QStringLiteral("AMP"),     QStringLiteral("CAB"),
        QStringLiteral("IR"),  QStringLiteral("EQ"),      QStringLiteral("MOD"),
        QStringLiteral("DLY"), QStringLiteral("RVB"),     QStringLiteral("FX LOOP"),
        QStringLiteral("FX SND"), QStringLiteral("FX RTN"), QStringLiteral("VOL")};
    return names;
}

QString moduleCategoryName(int module) {
    const QStringList& names = moduleCategoryNames();
    // Numbers outside the list, negatives included, give an empty QString instead of failing.
    return module >= 0 && module < names.size() ? names[module] : QString();
}

int moduleCategoryNumber(const QString& name) {
    // indexOf compares exactly and case-sensitively, so "fx loop" gives -1 while "FX LOOP" gives
    // 11.
    return static_cast<int>(moduleCategoryNames().indexOf(name));
}

QString pictureKey(const QString& name) {
    QString key;
    // Only whitespace is dropped; every other character is kept, each lowercased.
    for (QChar c : name)
        if (!c.isSpace()) key += c.toLower();
    return key;
}

QString toString(EffectOnWillAccptState side) {
    switch (side) {
        case EffectOnWillAccptState::left:
            return QStringLiteral("EffectOnWillAccptState.left");
        case EffectOnWillAccptState::right:
            return QStringLiteral("EffectOnWillAccptState.right");
        case EffectOnWillAccptState::middle:
            // middle breaks out to the return after the switch, and that return also covers any
            // value outside the three enumerators.
            break;
    }
    return QStringLiteral("EffectOnWillAccptState.middle");
}
