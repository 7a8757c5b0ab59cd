// The MPRIS mapping from whatever a player puts in its Metadata: any tree of
// the values QtDBus hands over (texts that are not UTF-8, numbers of every
// width, NaN and infinities, lists, maps of any signature, variants in
// variants) gives a track without crashing, with a length that is never
// negative; seconds of any double give a position that is never negative.

#include "mpris/MprisMetadata.h"

#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QStringList>

#include <cstdlib>
#include <cstring>

namespace {

struct Input
{
    const uint8_t *data;
    size_t size;
    size_t at = 0;

    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    template<typename T> T raw()
    {
        T value{};
        const size_t n = std::min(sizeof(T), size - std::min(at, size));
        std::memcpy(&value, data + at, n);
        at += n;
        return value;
    }
    QByteArray bytes()
    {
        const size_t n = std::min<size_t>(byte() % 24, size - std::min(at, size));
        QByteArray result(reinterpret_cast<const char *>(data + at), qsizetype(n));
        at += n;
        return result;
    }
};

const char *const keys[] = {"xesam:title", "xesam:artist", "xesam:album", "mpris:length", "mpris:trackid", "mpris:artUrl"};

QString key(Input &in)
{
    const uint8_t choice = in.byte();
    if (choice < 200)
        return QString::fromLatin1(keys[choice % 6]);
    return QString::fromUtf8(in.bytes());
}

QVariant value(Input &in, int depth)
{
    const uint8_t kind = in.byte() % (depth > 6 ? 12 : 17);
    switch (kind) {
    case 0: return QString::fromUtf8(in.bytes());
    case 1: return in.raw<qint32>();
    case 2: return in.raw<quint32>();
    case 3: return qlonglong(in.raw<qint64>());
    case 4: return qulonglong(in.raw<quint64>());
    case 5: return in.raw<double>();
    case 6: return bool(in.byte() & 1);
    case 7: return QVariant::fromValue(uchar(in.byte()));
    case 8: return QVariant::fromValue(QDBusObjectPath(QString::fromUtf8(in.bytes())));
    case 9: return QVariant::fromValue(QDBusSignature(QString::fromUtf8(in.bytes())));
    case 10: return in.bytes();
    case 11: {
        QStringList list;
        for (int n = in.byte() % 4; n > 0; --n)
            list.append(QString::fromUtf8(in.bytes()));
        return list;
    }
    case 12: {
        QVariantList list;
        for (int n = in.byte() % 4; n > 0 && !in.empty(); --n)
            list.append(value(in, depth + 1));
        return list;
    }
    case 13: {
        QVariantMap map;
        for (int n = in.byte() % 5; n > 0 && !in.empty(); --n)
            map.insert(key(in), value(in, depth + 1));
        return map;
    }
    case 14: return QVariant::fromValue(QDBusVariant(value(in, depth + 1)));
    case 15: {
        QMap<QString, QString> map;
        for (int n = in.byte() % 3; n > 0; --n)
            map.insert(key(in), QString::fromUtf8(in.bytes()));
        return QVariant::fromValue(map);
    }
    default: {
        QList<int> list;
        for (int n = in.byte() % 4; n > 0; --n)
            list.append(in.raw<int>());
        return QVariant::fromValue(list);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // QtDBus warns about every invalid object path or signature: quiet.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in{data, size};
    QVariantMap metadata;
    while (!in.empty())
        metadata.insert(key(in), value(in, 0));
    const QVariant plainMetadata = MprisMetadata::plain(QVariant::fromValue(QDBusVariant(metadata)));
    const MprisMetadata::Track track = MprisMetadata::track(plainMetadata.toMap());
    if (track.lengthMicro && *track.lengthMicro < 0)
        std::abort();
    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it) {
        const QVariant plainValue = MprisMetadata::plain(it.value());
        (void)MprisMetadata::text(plainValue);
        (void)MprisMetadata::number(plainValue);
        (void)MprisMetadata::microseconds(plainValue);
    }
    if (size >= sizeof(double)) {
        double seconds;
        std::memcpy(&seconds, data, sizeof seconds);
        const std::optional<qint64> micro = MprisMetadata::secondsToMicroseconds(seconds);
        if (micro && *micro < 0)
            std::abort();
    }
    return 0;
}
