#include "UsageParsers.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace UsageParsers {

namespace {

int digits(QStringView text)
{
    int value = 0;
    for (QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QDateTime parseInternetDate(const QString &text)
{
    // YYYY-MM-DDTHH:MM:SS then Z or ±HH:MM: 20 or 25 characters.
    if (text.size() != 20 && text.size() != 25)
        return {};
    static constexpr char shape[] = "dddd-dd-ddTdd:dd:dd";
    for (int i = 0; i < 19; ++i) {
        const QChar c = text.at(i);
        if (shape[i] == 'd' ? !isDigit(c) : c != QLatin1Char(shape[i]))
            return {};
    }
    int offsetSeconds = 0;
    if (text.size() == 20) {
        if (text.at(19) != u'Z')
            return {};
    } else {
        const QChar sign = text.at(19);
        if ((sign != u'+' && sign != u'-') || !isDigit(text.at(20)) || !isDigit(text.at(21)) || text.at(22) != u':'
            || !isDigit(text.at(23)) || !isDigit(text.at(24)))
            return {};
        const int hours = digits(QStringView(text).mid(20, 2));
        const int minutes = digits(QStringView(text).mid(23, 2));
        if (hours > 23 || minutes > 59)
            return {};
        offsetSeconds = (hours * 3600 + minutes * 60) * (sign == u'-' ? -1 : 1);
    }
    const QDate date(digits(QStringView(text).mid(0, 4)), digits(QStringView(text).mid(5, 2)),
                     digits(QStringView(text).mid(8, 2)));
    const int hour = digits(QStringView(text).mid(11, 2));
    const int minute = digits(QStringView(text).mid(14, 2));
    const int second = digits(QStringView(text).mid(17, 2));
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return {};
    const QDateTime moment(date, QTime(hour, minute, second), QTimeZone(offsetSeconds));
    return moment.isValid() ? moment.toUTC() : QDateTime();
}

QDateTime parseDateDroppingFractions(const QString &text)
{
    static const QRegularExpression fraction(QStringLiteral("\\.\\d+"));
    QString whole = text;
    whole.remove(fraction);
    return parseInternetDate(whole);
}

QString jsonFailureText(const QJsonParseError &error)
{
    switch (error.error) {
    case QJsonParseError::NoError:
        return {};
    case QJsonParseError::UnterminatedObject:
    case QJsonParseError::UnterminatedArray:
    case QJsonParseError::UnterminatedString:
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("réponse tronquée");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("réponse en UTF-8 invalide");
    case QJsonParseError::DeepNesting:
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("réponse trop volumineuse");
    default:
        return QStringLiteral("réponse illisible");
    }
}

bool isHeaderSafe(const QString &secret)
{
    if (secret.isEmpty())
        return false;
    for (QChar c : secret) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029 || u == 0x85)
            return false;
    }
    return true;
}

} // namespace UsageParsers
