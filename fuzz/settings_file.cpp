// The settings file ($XDG_CONFIG_HOME/Orvo/defaults.json) is read back as it
// is found: hand edits, other programs and damaged disks all reach it.
//
// The first byte chooses the input (a quarter each): the rest as it is, a
// value handed over by code (below), or a file
// built from it in the store's own form ({"orvoDefaults": 1, "values":
// {key: tagged value}}, tags "bool", "int", "double", "string", "data",
// "array", "map"), each value well formed or spoiled (another tag, a payload
// of the wrong type, two members, a fraction in an integer, bad base64).
// The JSON reading happens in Qt, which libFuzzer does not see into. Or a
// value of any type as code hands it to the store. Checked:
// - every value read back is one the store keeps (normalized, unchanged);
// - on built files, each well-formed value reads back as it was written,
//   each spoiled one is left out, and the file reads the same written
//   compact or indented;
// - a value handed over is kept in one of the stored types, or refused, and
//   normalizing what is kept changes nothing.
#include "FuzzedInput.h"
#include "shared/UserDefaults.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

using fuzzinput::check;

namespace {

struct Tagged {
    QJsonValue json;
    // Invalid when spoiled: the reader must leave it out.
    QVariant value;
};

Tagged tagged(fuzzinput::Bytes &in, int depth);

Tagged wellFormed(fuzzinput::Bytes &in, int depth)
{
    switch (in.below(depth > 0 ? 7 : 5)) {
    case 0: {
        const bool b = in.flag();
        return {QJsonObject{{u"bool"_qs, b}}, b};
    }
    case 1: {
        // Integers within ±2^53 keep their value through JSON's doubles.
        const qint64 n = qint64(std::int32_t(in.u32())) * (in.flag() ? 1 : 1 << 20);
        return {QJsonObject{{u"int"_qs, n}}, QVariant::fromValue(n)};
    }
    case 2: {
        const double d = in.number();
        switch (in.below(6)) {
        case 0:
            return {QJsonObject{{u"double"_qs, u"nan"_qs}}, std::nan("")};
        case 1:
            return {QJsonObject{{u"double"_qs, u"inf"_qs}}, std::numeric_limits<double>::infinity()};
        case 2:
            return {QJsonObject{{u"double"_qs, u"-inf"_qs}}, -std::numeric_limits<double>::infinity()};
        default:
            return {QJsonObject{{u"double"_qs, d}}, d};
        }
    }
    case 3: {
        const QString s = in.text(32);
        return {QJsonObject{{u"string"_qs, s}}, s};
    }
    case 4: {
        const QByteArray data = in.raw(32);
        return {QJsonObject{{u"data"_qs, QString::fromLatin1(data.toBase64())}}, data};
    }
    case 5: {
        QJsonArray array;
        QVariantList list;
        bool spoiled = false;
        for (unsigned n = in.below(4); n > 0 && !in.empty(); --n) {
            const Tagged element = tagged(in, depth - 1);
            array.append(element.json);
            list.append(element.value);
            spoiled = spoiled || !element.value.isValid();
        }
        return {QJsonObject{{u"array"_qs, array}}, spoiled ? QVariant() : QVariant(list)};
    }
    default: {
        QJsonObject object;
        QVariantMap map;
        bool spoiled = false;
        for (unsigned n = in.below(4); n > 0 && !in.empty(); --n) {
            const QString key = in.text(8);
            const Tagged element = tagged(in, depth - 1);
            object.insert(key, element.json);
            map.insert(key, element.value);
        }
        for (const QVariant &v : std::as_const(map))
            spoiled = spoiled || !v.isValid();
        return {QJsonObject{{u"map"_qs, object}}, spoiled ? QVariant() : QVariant(map)};
    }
    }
}

Tagged spoiled(fuzzinput::Bytes &in)
{
    static const QStringList tags{u"bool"_qs, u"int"_qs, u"double"_qs, u"string"_qs, u"data"_qs,
                                  u"array"_qs, u"map"_qs};
    switch (in.below(6)) {
    case 0: // an unknown tag
        return {QJsonObject{{u"integer"_qs, 1}}, {}};
    case 1: // two members
        return {QJsonObject{{u"bool"_qs, true}, {u"int"_qs, 1}}, {}};
    case 2: // a fraction, or beyond 64 bits, in an integer
        return {QJsonObject{{u"int"_qs, in.flag() ? 0.5 : 1e19}}, {}};
    case 3: // base64 with a stray character
        return {QJsonObject{{u"data"_qs, u"QUJD*"_qs}}, {}};
    case 4: // not an object
        return {in.flag() ? QJsonValue(42) : QJsonValue(u"x"_qs), {}};
    default: { // a payload of another type
        const QString tag = in.pick(tags);
        const QJsonValue payload = tag == u"string" || tag == u"data" ? QJsonValue(7) : QJsonValue(QJsonArray{u"7"_qs});
        return {QJsonObject{{tag, tag == u"array" || tag == u"map" ? QJsonValue(u"[]"_qs) : payload}}, {}};
    }
    }
}

Tagged tagged(fuzzinput::Bytes &in, int depth)
{
    return in.below(8) == 0 ? spoiled(in) : wellFormed(in, depth);
}

// A value as code hands it to the store: any of the types it takes, and
// some it does not.
QVariant handed(fuzzinput::Bytes &in, int depth)
{
    const std::uint32_t n = in.u32();
    switch (in.below(depth > 0 ? 22 : 18)) {
    case 0: return bool(n & 1);
    case 1: return int(n);
    case 2: return QVariant::fromValue(long(std::int32_t(n)) << 20);
    case 3: return QVariant::fromValue(qint64(n) << 31);
    case 4: return QVariant::fromValue(short(n));
    case 5: return QVariant::fromValue(char(n));
    case 6: return QVariant::fromValue(static_cast<signed char>(n));
    case 7: return QVariant::fromValue(ushort(n));
    case 8: return QVariant::fromValue(uchar(n));
    case 9: return QVariant::fromValue(uint(n));
    case 10: return QVariant::fromValue(ulong(n) << (n & 63));
    case 11: return QVariant::fromValue(qulonglong(n) << (n & 63));
    case 12: return in.number();
    case 13: return float(in.number());
    case 14: return in.text(16);
    case 15: return in.raw(16);
    case 16: return QDateTime::fromSecsSinceEpoch(n);
    case 17: return QStringList{in.text(8), in.text(8)};
    case 18: {
        QVariantList list;
        for (unsigned k = in.below(4); k > 0 && !in.empty(); --k)
            list.append(handed(in, depth - 1));
        return list;
    }
    case 19:
    case 20: {
        QVariantMap map;
        for (unsigned k = in.below(4); k > 0 && !in.empty(); --k)
            map.insert(in.text(6), handed(in, depth - 1));
        if (n & 1)
            return map;
        QVariantHash hash;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            hash.insert(it.key(), it.value());
        return hash;
    }
    default:
        return QVariant();
    }
}

void checkKept(const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant kept = UserDefaults::normalized(it.value());
        check(kept.isValid() && UserDefaults::sameValue(kept, it.value()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzinput::Bytes in(data, size);
    const unsigned form = in.below(4);
    if (form == 2) {
        // What code hands over: kept in one of the stored types, and the
        // same when normalized again.
        const QVariant value = handed(in, 3);
        const QVariant kept = UserDefaults::normalized(value);
        if (kept.isValid()) {
            static const QList<int> stored{QMetaType::Bool, QMetaType::LongLong, QMetaType::Double, QMetaType::QString,
                                           QMetaType::QByteArray, QMetaType::QVariantList, QMetaType::QVariantMap};
            check(stored.contains(kept.typeId()));
            check(UserDefaults::sameValue(UserDefaults::normalized(kept), kept));
        }
        return 0;
    }
    if (form == 3) {
        if (const auto values = UserDefaults::readDocument(in.rest()))
            checkKept(*values);
        return 0;
    }

    QJsonObject values;
    QVariantMap expected;
    for (unsigned n = 1 + in.below(6); n > 0 && !in.empty(); --n) {
        const QString key = in.text(12);
        const Tagged value = tagged(in, 3);
        values.insert(key, value.json);
        if (value.value.isValid())
            expected.insert(key, value.value);
        else
            expected.remove(key);
    }
    const QJsonObject root{{u"orvoDefaults"_qs, 1}, {u"values"_qs, values}};
    const QJsonDocument document(root);
    const auto read = UserDefaults::readDocument(document.toJson(QJsonDocument::Compact));
    check(read.has_value());
    checkKept(*read);
    check(UserDefaults::sameValue(*read, expected));
    const auto indented = UserDefaults::readDocument(document.toJson(QJsonDocument::Indented));
    check(indented && UserDefaults::sameValue(*indented, *read));
    return 0;
}
