// The unread badge Slack shows through com.canonical.Unity.LauncherEntry
// Update signals: any peer on the session bus may send one, with any types
// in its a{sv}. The properties are built from the input with the names the
// signal uses ("count", "count-visible", "urgent", "progress"…) and values
// of every type QtDBus hands over. Checked: the badge is nothing, "•", or
// the decimal text of a positive count that was sent with "count-visible"
// set; a badge without a visible count is "•" only when "urgent" is set.
#include "FuzzedInput.h"
#include "services/slack/SlackPlatform.h"

#include <QDBusObjectPath>
#include <QDBusVariant>

using fuzzinput::check;

namespace {

QVariant busValue(fuzzinput::Bytes &in)
{
    const std::uint32_t n = in.u32();
    switch (in.below(12)) {
    case 0: return bool(n & 1);
    case 1: return std::int32_t(n);
    case 2: return n;
    case 3: return QVariant::fromValue(qint64(std::int32_t(n)) << (n & 31));
    case 4: return QVariant::fromValue(quint64(n) << (n & 63));
    case 5: return in.number();
    case 6: return in.text(12);
    case 7: return in.raw(8);
    case 8: return QVariant::fromValue(uchar(n));
    case 9: return QVariant::fromValue(short(n));
    case 10: return QVariant::fromValue(QDBusObjectPath(u"/x"_qs));
    default: return QVariant::fromValue(QDBusVariant(in.flag() ? QVariant(int(n)) : QVariant(true)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::Bytes in(data, size);
    static const QStringList names{u"count"_qs, u"count-visible"_qs, u"urgent"_qs, u"progress"_qs,
                                   u"progress-visible"_qs, u"quicklist"_qs};
    QVariantMap properties;
    for (unsigned n = in.below(7); n > 0 && !in.empty(); --n)
        properties.insert(in.name(names), busValue(in));

    const std::optional<QString> badge = SlackPlatform::badgeOf(properties);
    check(badge == SlackPlatform::badgeOf(properties));
    if (!badge)
        return 0;
    if (*badge == u"•") {
        check(properties.value(u"urgent"_qs).toBool());
        return 0;
    }
    bool ok = false;
    const qint64 count = badge->toLongLong(&ok);
    check(ok && count > 0 && QString::number(count) == *badge);
    check(properties.value(u"count-visible"_qs).toBool());
    return 0;
}
