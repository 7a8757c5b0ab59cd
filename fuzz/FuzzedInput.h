#pragma once

// Structured inputs built from the fuzzer's bytes. Where a parser's first
// checks sit in Qt or in a system library (not instrumented), libFuzzer
// cannot learn the shape of a valid input from raw bytes: the targets build
// the JSON, the key file or the D-Bus value themselves, from names of the
// format and from values chosen by the bytes, and hand the parser the text
// it would read.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace fuzzinput {

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The fuzzer's bytes, read from the front; zeros once they run out.
class Bytes
{
public:
    Bytes(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool empty() const { return m_at >= m_size; }
    std::size_t left() const { return empty() ? 0 : m_size - m_at; }

    std::uint8_t byte() { return empty() ? 0 : m_data[m_at++]; }
    bool flag() { return byte() & 1; }
    // 0 … n-1.
    unsigned below(unsigned n) { return n == 0 ? 0 : byte() % n; }
    std::uint32_t u32()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | byte();
        return value;
    }

    // Up to `max` raw bytes, their count first.
    QByteArray raw(qsizetype max = 64)
    {
        const qsizetype wanted = std::min<qsizetype>(byte() % (max + 1), qsizetype(left()));
        QByteArray out(reinterpret_cast<const char *>(m_data + m_at), wanted);
        m_at += std::size_t(wanted);
        return out;
    }
    QString text(qsizetype max = 64) { return QString::fromUtf8(raw(max)); }
    // Whatever is left, as it is.
    QByteArray rest()
    {
        QByteArray out(reinterpret_cast<const char *>(m_data + m_at), qsizetype(left()));
        m_at = m_size;
        return out;
    }

    template<typename List>
    const auto &pick(const List &list)
    {
        return list.at(qsizetype(below(unsigned(list.size()))));
    }
    // A name of the format most of the time, else any text.
    QString name(const QStringList &names)
    {
        if (names.isEmpty() || below(8) == 0)
            return text(24);
        return pick(names);
    }

    // A number: the edges and the sizes that matter to parsers of counts,
    // percentages and moments, or any double.
    double number()
    {
        static const double interesting[] = {0, 1, -1, 0.5, 50, 99.5, 100, 101, 255, 256, 360, 361, 3600,
                                             18000, 21600, 21601, 86400, 604800, 1773481260, 1773481260000.0,
                                             1e12, -1e12, 1e13, 8.64e15, 9e15, 1e300, -1e300, 4294967296.0,
                                             9007199254740993.0};
        switch (below(4)) {
        case 0:
            return interesting[below(sizeof interesting / sizeof *interesting)];
        case 1:
            return double(std::int32_t(u32()));
        case 2:
            return double(byte());
        default: {
            std::uint64_t bits = (std::uint64_t(u32()) << 32) | u32();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return std::isfinite(value) ? value : 0.0;
        }
        }
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The names and string values of a JSON format.
struct JsonShape {
    QStringList keys;
    QStringList strings;
};

// A JSON value of the given shape, at most `depth` levels deep.
inline QJsonValue json(Bytes &in, const JsonShape &shape, int depth = 4)
{
    const unsigned kind = in.below(depth > 0 ? 8 : 5);
    switch (kind) {
    case 0:
        return QJsonValue::Null;
    case 1:
        return in.flag();
    case 2:
        return in.number();
    case 3:
        return shape.strings.isEmpty() || in.flag() ? in.text() : in.pick(shape.strings);
    case 4:
        return in.pick(QList<double>{0, 1, 50, 100, 3600, 1773481260});
    case 5: {
        QJsonArray array;
        for (unsigned n = in.below(4); n > 0 && !in.empty(); --n)
            array.append(json(in, shape, depth - 1));
        return array;
    }
    default: {
        QJsonObject object;
        for (unsigned n = 1 + in.below(5); n > 0 && !in.empty(); --n)
            object.insert(in.name(shape.keys), json(in, shape, depth - 1));
        return object;
    }
    }
}

// A JSON object of the given shape (several members at the top).
inline QJsonObject jsonObject(Bytes &in, const JsonShape &shape, int depth = 4)
{
    QJsonObject object;
    for (unsigned n = 1 + in.below(6); n > 0 && !in.empty(); --n)
        object.insert(in.name(shape.keys), json(in, shape, depth - 1));
    return object;
}

// `good` most of the time; else another value of the shape, or nothing
// (undefined: the member is left out, see put()).
inline QJsonValue vary(Bytes &in, const QJsonValue &good, const JsonShape &shape)
{
    switch (in.below(8)) {
    case 6:
        return json(in, shape, 2);
    case 7:
        return QJsonValue::Undefined;
    default:
        return good;
    }
}

inline void put(QJsonObject &object, const QString &key, const QJsonValue &value)
{
    if (!value.isUndefined())
        object.insert(key, value);
}

} // namespace fuzzinput
