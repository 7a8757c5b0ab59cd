#pragma once

#include <QDateTime>
#include <QString>

// French texts for times, durations, percentages, timers and sizes. Every text is
// built by hand (never with QLocale), so it holds plain spaces only. Clock
// times are local times of the system's time zone.
namespace Format {

// "HH:mm", 24-hour clock: event times, reset moments, focus and weather times.
// Empty for an invalid date.
QString hour(const QDateTime &moment);

// "EEE HH:mm" with the French abbreviated weekday ("lun.", "mar.", "mer.",
// "jeu.", "ven.", "sam.", "dim.").
QString dayHour(const QDateTime &moment);

// The moment a usage limit resets: hour() when it falls on today's date
// (by Clock::shared()), else dayHour().
QString resetMoment(const QDateTime &moment);

// A short duration rounded up to whole minutes: "maintenant" (not above 0 or
// NaN), "12 min", "1 h", "1 h 05", "1 j", "1 j 3 h". A span too long to count
// in 64-bit minutes (infinity included) is counted as the longest that fits.
QString duration(double seconds);

// A value already in percent, rounded half away from zero, then " %":
// "43 %", "0 %" for -0.4. NaN gives "0 %"; values beyond the 64-bit range
// are held at its ends.
QString percent(double value);

// A timer or track position: "m:ss" below one hour, "h:mm:ss" from one hour.
// Negative, infinite and NaN give "0:00"; seconds beyond the 64-bit range are
// held at its end.
QString time(double seconds);

// Bytes in decimal units, three significant digits at most, French:
// "412 Go", "1,5 Go", "980 ko", "12 octets".
QString byteCount(qint64 bytes);

// "dans " + the duration() until `moment` (by Clock::shared()); empty for an
// invalid date.
QString resetIn(const QDateTime &moment);

// "Réinitialisation " + resetMoment() + " · " + resetIn(); empty for an
// invalid date.
QString resetLine(const QDateTime &moment);

// A value in percent as the filled part of a bar or ring: value / 100 held
// to 0…1, 0 for NaN.
qreal fraction(double percent);

} // namespace Format
