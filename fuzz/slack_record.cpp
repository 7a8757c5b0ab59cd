// The Slack notification store's record decoding: any bytes as a record's
// property list.
#include "services/slack/NotificationDatabase.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto content = NotificationDatabase::parse(bytes))
        (void)(content->title.size() + content->subtitle.size() + content->body.size());
    return 0;
}
