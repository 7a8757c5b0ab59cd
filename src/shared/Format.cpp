#include "Format.h"

#include "shared/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The largest double below 2^63; every double at or above 2^63 is out of range.
constexpr double int64Limit = 9223372036854775808.0;

qint64 clampToInt64(double value)
{
    if (value >= int64Limit)
        return std::numeric_limits<qint64>::max();
    if (value < -int64Limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace Format {

QString hour(const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    const QTime time = moment.toLocalTime().time();
    return twoDigits(time.hour()) + u':' + twoDigits(time.minute());
}

QString dayHour(const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    static const char16_t *const weekdays[] = {u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam.", u"dim."};
    const int day = moment.toLocalTime().date().dayOfWeek(); // 1 = Monday
    return QString::fromUtf16(weekdays[day - 1]) + u' ' + hour(moment);
}

QString resetMoment(const QDateTime &moment)
{
    if (moment.isValid() && moment.toLocalTime().date() == Clock::shared().now().toLocalTime().date())
        return hour(moment);
    return dayHour(moment);
}

QString duration(double seconds)
{
    if (!(seconds > 0))
        return QStringLiteral("maintenant");
    const qint64 minutes = clampToInt64(std::ceil(seconds / 60));
    if (minutes < 1)
        return QStringLiteral("moins d'une minute");
    if (minutes <= 59)
        return QString::number(minutes) + u" min";
    const qint64 hours = minutes / 60;
    if (minutes < 1440) {
        if (minutes % 60 == 0)
            return QString::number(hours) + u" h";
        return QString::number(hours) + u" h " + twoDigits(minutes % 60);
    }
    const qint64 days = minutes / 1440;
    const qint64 restHours = hours % 24;
    if (restHours == 0)
        return QString::number(days) + u" j";
    return QString::number(days) + u" j " + QString::number(restHours) + u" h";
}

QString percent(double value)
{
    if (std::isnan(value))
        value = 0;
    return QString::number(clampToInt64(std::round(value))) + u" %";
}

QString time(double seconds)
{
    if (std::isnan(seconds) || std::isinf(seconds) || seconds < 0)
        return QStringLiteral("0:00");
    const qint64 s = clampToInt64(std::floor(seconds));
    if (s < 3600)
        return QString::number(s / 60) + u':' + twoDigits(s % 60);
    return QString::number(s / 3600) + u':' + twoDigits((s % 3600) / 60) + u':' + twoDigits(s % 60);
}

QString byteCount(qint64 bytes)
{
    if (bytes < 1000)
        return QString::number(bytes) + (bytes == 1 || bytes == 0 ? u" octet"_s : u" octets"_s);
    static const char16_t *const units[] = {u"ko", u"Mo", u"Go", u"To", u"Po", u"Eo"};
    double value = double(bytes);
    int unit = -1;
    while (value >= 999.5 && unit < 5) {
        value /= 1000;
        ++unit;
    }
    // Three significant digits at most, no trailing zeros: 412, 41,2, 4,12.
    const int decimals = unit == 0 ? 0 : (value >= 99.5 ? 0 : (value >= 9.995 ? 1 : 2));
    QString number = QString::number(value, 'f', decimals);
    if (number.contains(u'.')) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    number.replace(u'.', u',');
    return number + u' ' + QString::fromUtf16(units[unit]);
}

QString resetIn(const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    return u"dans " + duration(double(Clock::shared().now().msecsTo(moment)) / 1000.0);
}

QString resetLine(const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    return u"Réinitialisation " + resetMoment(moment) + u" · " + resetIn(moment);
}

qreal fraction(double percent)
{
    if (std::isnan(percent))
        return 0;
    return std::clamp(percent / 100.0, 0.0, 1.0);
}

} // namespace Format
