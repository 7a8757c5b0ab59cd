// The helper's state lines from any now-playing info: whatever the framework
// hands over (any kinds, any bytes, numbers that are not finite), the line
// is one valid JSON object on one line, and the artwork goes out whole.

#include "StateLine.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char *const keys[] = {
    NP_INFO_TITLE, NP_INFO_ARTIST, NP_INFO_ALBUM, NP_INFO_DURATION, NP_INFO_ELAPSED_TIME,
    NP_INFO_PLAYBACK_RATE, NP_INFO_TIMESTAMP, NP_INFO_ARTWORK_DATA, "other",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<NPInfoEntry> entries;
    std::vector<std::string> storage;
    storage.reserve(size);
    size_t i = 0;
    while (i + 2 <= size) {
        const uint8_t key = data[i] % (sizeof keys / sizeof *keys);
        const auto kind = NPValueKind(1 + data[i + 1] % 6);
        i += 2;
        NPInfoEntry entry{keys[key], {}};
        entry.value.kind = kind;
        const size_t length = i < size ? std::min<size_t>(data[i], size - i - 1) : 0;
        if (i < size)
            ++i;
        storage.emplace_back(reinterpret_cast<const char *>(data + i), length);
        entry.value.bytes = storage.back().data();
        entry.value.size = length;
        if (length >= 8) {
            std::memcpy(&entry.value.real, data + i, 8);
            std::memcpy(&entry.value.integer, data + i, 8);
        }
        i += length;
        entries.push_back(entry);
    }
    const tavric::NowPlayingInfo info = tavric::copyInfo(NPInfo{entries.data(), entries.size()});
    tavric::ClientInfo client;
    client.name = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(std::min<size_t>(size, 16)));
    tavric::StateLine writer;
    const QByteArray line = writer.build(info, size % 2, &client);
    if (line.contains('\n'))
        std::abort();
    QJsonParseError error{};
    const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
    if (error.error != QJsonParseError::NoError || object.value(QStringLiteral("type")) != QStringLiteral("state"))
        std::abort();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isNull())
            std::abort();
    }
    const auto art = info.find(NP_INFO_ARTWORK_DATA);
    if (object.contains(QStringLiteral("artwork"))
        && QByteArray::fromBase64(object.value(QStringLiteral("artwork")).toString().toLatin1()) != art->second.bytes)
        std::abort();
    return 0;
}
