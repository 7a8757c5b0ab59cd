#include "Typography.h"

#include <QStringView>

using namespace Qt::StringLiterals;

namespace {

// Signs and units written after a number, a space between them: the space
// never breaks ("10 %", "21 °", "5 h", "3,2 Go").
bool isUnitAt(const QString &text, qsizetype at)
{
    static const QStringView units[] = {u"%", u"‰", u"°", u"km/h", u"km", u"min", u"ms", u"mm", u"mAh", u"dB",
                                        u"Go", u"Mo", u"Ko", u"To", u"Gio", u"Mio", u"Kio", u"Tio", u"h", u"s",
                                        u"j", u"m", u"o", u"W", u"V", u"€", u"$"};
    const QStringView rest = QStringView(text).mid(at);
    for (QStringView unit : units) {
        if (!rest.startsWith(unit))
            continue;
        // A sign stands alone; a unit in letters ends where the word does.
        if (!unit.front().isLetter())
            return true;
        const qsizetype end = unit.size();
        if (end >= rest.size() || !rest.at(end).isLetterOrNumber())
            return true;
    }
    return false;
}

bool endsNumber(const QString &text, qsizetype before)
{
    return before >= 0 && text.at(before).isDigit();
}

} // namespace

QString Typography::french(const QString &text)
{
    QString laid = text;
    for (qsizetype i = 0; i < laid.size(); ++i) {
        if (laid.at(i) != u' ')
            continue;
        const QChar before = i > 0 ? laid.at(i - 1) : QChar();
        const QChar after = i + 1 < laid.size() ? laid.at(i + 1) : QChar();
        const bool punctuation = after == u':' || after == u';' || after == u'!' || after == u'?' || after == u'\u00bb'
            || before == u'\u00ab';
        const bool unit = endsNumber(laid, i - 1) && isUnitAt(laid, i + 1);
        if (punctuation || unit)
            laid[i] = noBreakSpace;
    }
    return laid;
}

Typography *Typography::instance()
{
    static auto *typography = new Typography;
    return typography;
}

Typography *Typography::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}
