#pragma once

#include "services/shelf/ShelfItem.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The stored form of the shelf: the UTF-8 text of one compact JSON array, one
// object per item, oldest first, with the keys "id" (upper-case UUID),
// "path" and "addedAt" (seconds since 2001-01-01 00:00:00 UTC, a double with
// its fraction). Every "/" inside a string is written as "\/", as the
// platform encoder that first wrote this format does.
class ShelfItemCodec
{
public:
    static QByteArray encode(const QList<ShelfItem> &items);
    // The list, or nothing when any object lacks a key, has a value of the
    // wrong type or an "id" that is not a UUID. Keys may come in any order;
    // unknown keys are ignored.
    static std::optional<QList<ShelfItem>> decode(const QByteArray &data);

    // Seconds between 1970-01-01 and 2001-01-01 (UTC).
    static constexpr qint64 referenceOffsetSeconds = 978307200;
};
