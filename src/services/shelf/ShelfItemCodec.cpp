#include "ShelfItemCodec.h"

#include "shared/Uuid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <charconv>
#include <cmath>

namespace {

void appendString(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendNumber(QByteArray &out, double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, int(result.ptr - buffer));
}

} // namespace

QByteArray ShelfItemCodec::encode(const QList<ShelfItem> &items)
{
    QByteArray out = "[";
    bool first = true;
    for (const ShelfItem &item : items) {
        if (!first)
            out += ',';
        first = false;
        out += "{\"id\":";
        appendString(out, item.idText());
        out += ",\"path\":";
        appendString(out, item.path);
        out += ",\"addedAt\":";
        const double seconds = double(item.addedAt.toMSecsSinceEpoch() - referenceOffsetSeconds * 1000) / 1000.0;
        appendNumber(out, seconds);
        out += '}';
    }
    out += ']';
    return out;
}

std::optional<QList<ShelfItem>> ShelfItemCodec::decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<ShelfItem> items;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value(QLatin1String("id"));
        const QJsonValue path = object.value(QLatin1String("path"));
        const QJsonValue addedAt = object.value(QLatin1String("addedAt"));
        if (!id.isString() || !path.isString() || !addedAt.isDouble() || !Uuid::isCanonical(id.toString()))
            return std::nullopt;
        const double seconds = addedAt.toDouble();
        // Beyond what a date can hold (about ±292 million years) is not a date.
        if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15)
            return std::nullopt;
        ShelfItem item;
        item.id = QUuid::fromString(id.toString());
        item.path = path.toString();
        item.addedAt = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)) + referenceOffsetSeconds * 1000,
                                                      Qt::UTC);
        items.append(item);
    }
    return items;
}
