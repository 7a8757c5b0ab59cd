#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Turns what a player puts on the bus into plain values, whatever its types.
// Every player is outside input: a value of an unexpected D-Bus type is
// walked generically (never cast to a type it does not have) and then left
// out of the mapping, never trusted.
namespace MprisMetadata {

// A value as demarshalled by QtDBus (variants, QDBusArgument of any
// signature, nested) as plain QVariant: maps become QVariantMap with string
// keys, arrays and structures QVariantList, variants their content.
QVariant plain(const QVariant &value);

// A text, only when the value is one (a D-Bus string).
std::optional<QString> text(const QVariant &plainValue);

// A whole number of microseconds, only when the value is a D-Bus number
// (integer of any width, or a finite double, rounded); clamped to 64 bits.
// Texts and booleans are not numbers.
std::optional<qint64> microseconds(const QVariant &plainValue);

// A finite number, only when the value is a D-Bus number.
std::optional<double> number(const QVariant &plainValue);

// Seconds (any double) as microseconds for SetPosition: never negative,
// never past the largest 64-bit value; nothing when not finite.
std::optional<qint64> secondsToMicroseconds(double seconds);

// The metadata of a track, in the shape the framework hands out.
struct Track
{
    QString title;
    QString artist; // every artist, joined with ", "
    QString album;
    QString trackId;
    QString artUrl;
    std::optional<qint64> lengthMicro; // never negative

    bool operator==(const Track &) const = default;
};

// From a plain metadata map (keys of the xesam and mpris vocabularies). The
// texts are made one short line (TrackText); a track without a title is
// named after the file its xesam:url names, when it names one.
Track track(const QVariantMap &plainMetadata);

} // namespace MprisMetadata
