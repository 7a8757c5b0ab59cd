#include "MprisMetadata.h"

#include "TrackText.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QStringList>
#include <QUrl>

#include <cmath>
#include <limits>

namespace MprisMetadata {

namespace {

// Deeper than anything D-Bus lets through (its limit is 64 containers).
constexpr int maximumDepth = 80;

std::optional<QVariant> walk(const QDBusArgument &argument, int depth);

QVariant plainAt(const QVariant &value, int depth)
{
    if (depth > maximumDepth)
        return {};
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QDBusVariant>())
        return plainAt(value.value<QDBusVariant>().variant(), depth + 1);
    if (type == QMetaType::fromType<QDBusArgument>())
        return walk(value.value<QDBusArgument>(), depth + 1).value_or(QVariant());
    if (type == QMetaType::fromType<QVariantMap>()) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = plainAt(it.value(), depth + 1);
        return map;
    }
    if (type == QMetaType::fromType<QVariantList>()) {
        QVariantList list = value.toList();
        for (QVariant &item : list)
            item = plainAt(item, depth + 1);
        return list;
    }
    return value;
}

// One argument of any signature, read without assuming its type. Nothing
// when it cannot be read (then the caller stops reading its container).
std::optional<QVariant> walk(const QDBusArgument &argument, int depth)
{
    if (depth > maximumDepth)
        return std::nullopt;
    switch (argument.currentType()) {
    case QDBusArgument::BasicType:
    case QDBusArgument::VariantType:
        return plainAt(argument.asVariant(), depth + 1);
    case QDBusArgument::ArrayType: {
        QVariantList list;
        argument.beginArray();
        while (!argument.atEnd()) {
            std::optional<QVariant> item = walk(argument, depth + 1);
            if (!item)
                break;
            list.append(*item);
        }
        argument.endArray();
        return list;
    }
    case QDBusArgument::MapType: {
        QVariantMap map;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            std::optional<QVariant> key = walk(argument, depth + 1);
            std::optional<QVariant> item = key ? walk(argument, depth + 1) : std::nullopt;
            argument.endMapEntry();
            if (!item)
                break;
            map.insert(key->toString(), *item);
        }
        argument.endMap();
        return map;
    }
    case QDBusArgument::StructureType: {
        QVariantList fields;
        argument.beginStructure();
        while (!argument.atEnd()) {
            std::optional<QVariant> field = walk(argument, depth + 1);
            if (!field)
                break;
            fields.append(*field);
        }
        argument.endStructure();
        return fields;
    }
    case QDBusArgument::MapEntryType:
    case QDBusArgument::UnknownType:
        break;
    }
    return std::nullopt;
}

bool isNumberType(const QMetaType &type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QString joinedTexts(const QVariant &value)
{
    if (const auto single = text(value))
        return *single;
    QStringList parts;
    if (value.metaType() == QMetaType::fromType<QStringList>()) {
        parts = value.toStringList();
    } else if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        for (const QVariant &item : value.toList()) {
            if (const auto part = text(item))
                parts.append(*part);
        }
    }
    return parts.join(QStringLiteral(", "));
}

// The file name an address ends with, percent-decoded, without its
// extension ("file:///m/Ma%20chanson.flac" gives "Ma chanson"); empty when
// the address names no file.
QString fileTitle(const QString &address)
{
    const QUrl url(address);
    if (!url.isValid())
        return {};
    QString name = url.fileName(QUrl::FullyDecoded);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    return name;
}

} // namespace

QVariant plain(const QVariant &value)
{
    return plainAt(value, 0);
}

std::optional<QString> text(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString();
    return std::nullopt;
}

std::optional<double> number(const QVariant &value)
{
    if (!isNumberType(value.metaType()))
        return std::nullopt;
    const double result = value.toDouble();
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

std::optional<qint64> microseconds(const QVariant &value)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    switch (value.metaType().id()) {
    case QMetaType::ULongLong: {
        const qulonglong micro = value.toULongLong();
        return micro > qulonglong(largest) ? largest : qint64(micro);
    }
    case QMetaType::Double: {
        const double micro = value.toDouble();
        if (!std::isfinite(micro))
            return std::nullopt;
        if (micro >= 9.2e18)
            return largest;
        if (micro <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(std::llround(micro));
    }
    default:
        if (!isNumberType(value.metaType()))
            return std::nullopt;
        return value.toLongLong();
    }
}

std::optional<qint64> secondsToMicroseconds(double seconds)
{
    if (std::isnan(seconds))
        return std::nullopt;
    if (seconds <= 0)
        return 0;
    const double micro = seconds * 1e6;
    if (micro >= 9.2e18) // also infinity
        return std::numeric_limits<qint64>::max();
    return qint64(std::llround(micro));
}

Track track(const QVariantMap &metadata)
{
    Track result;
    // Cut and cleaned once, here, so that whatever a player sends costs no
    // more than a short line on its way to Orvo.
    result.title = TrackText::clean(text(metadata.value(QStringLiteral("xesam:title"))).value_or(QString()));
    if (result.title.isEmpty()) // an untagged file (vlc sends no title then)
        result.title = TrackText::clean(fileTitle(text(metadata.value(QStringLiteral("xesam:url"))).value_or(QString())));
    result.artist = TrackText::clean(joinedTexts(metadata.value(QStringLiteral("xesam:artist"))));
    result.album = TrackText::clean(text(metadata.value(QStringLiteral("xesam:album"))).value_or(QString()));
    result.artUrl = text(metadata.value(QStringLiteral("mpris:artUrl"))).value_or(QString());
    const QVariant id = metadata.value(QStringLiteral("mpris:trackid"));
    if (id.metaType() == QMetaType::fromType<QDBusObjectPath>())
        result.trackId = id.value<QDBusObjectPath>().path();
    else
        result.trackId = text(id).value_or(QString()); // some players send a plain text
    const std::optional<qint64> length = microseconds(metadata.value(QStringLiteral("mpris:length")));
    if (length && *length >= 0)
        result.lengthMicro = length;
    return result;
}

} // namespace MprisMetadata
