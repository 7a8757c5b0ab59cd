// One line of a Codex session log: the record search at any depth, the
// timestamp and the windows.
//
// The first byte's bit 0 chooses the line: the rest of the input as it is,
// or a JSON object built from it with the names of Codex's records (the
// search for "rate_limits" and the JSON reading happen in Qt, which libFuzzer
// does not see into). Checked on every line:
// - a line cut anywhere (a line Codex is still writing) reads as nothing;
// - the same record written over several lines (indented) reads the same;
// - a reading has a window; a window's reset moment is never past (past
//   ones have reset: 0 %, no moment); its moment is the record's timestamp,
//   else the file's time.
#include "FuzzedInput.h"
#include "services/codex/CodexParsers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

using fuzzinput::check;

namespace {

const fuzzinput::JsonShape shape{
    {u"rate_limits"_qs, u"primary"_qs, u"secondary"_qs, u"used_percent"_qs, u"window_minutes"_qs,
     u"resets_at"_qs, u"resets_in_seconds"_qs, u"timestamp"_qs, u"payload"_qs, u"type"_qs, u"info"_qs,
     u"total_token_usage"_qs},
    {u"2026-03-14T09:40:00.123Z"_qs, u"2026-03-14T09:40:00Z"_qs, u"2026-03-14T11:40:00+02:00"_qs,
     u"event_msg"_qs, u"token_count"_qs, u"rate_limits"_qs, u"2026-02-30T25:61:61Z"_qs}};

// A window as Codex writes it, each member possibly missing or of another
// type.
QJsonValue window(fuzzinput::Bytes &in)
{
    QJsonObject window;
    fuzzinput::put(window, u"used_percent"_qs, fuzzinput::vary(in, in.number(), shape));
    fuzzinput::put(window, u"window_minutes"_qs, fuzzinput::vary(in, in.pick(QList<double>{300, 360, 361, 10080}), shape));
    fuzzinput::put(window, in.flag() ? u"resets_at"_qs : u"resets_in_seconds"_qs, fuzzinput::vary(in, in.number(), shape));
    return fuzzinput::vary(in, window, shape);
}

// A token-count record, its limits at the usual place or elsewhere.
QJsonObject record(fuzzinput::Bytes &in)
{
    QJsonObject limits;
    fuzzinput::put(limits, u"primary"_qs, window(in));
    fuzzinput::put(limits, u"secondary"_qs, window(in));
    if (in.flag())
        limits.insert(in.name(shape.keys), fuzzinput::json(in, shape, 2));
    QJsonObject payload;
    fuzzinput::put(payload, u"type"_qs, fuzzinput::vary(in, u"token_count"_qs, shape));
    fuzzinput::put(payload, u"info"_qs, fuzzinput::vary(in, QJsonObject(), shape));
    QJsonObject line;
    fuzzinput::put(line, u"timestamp"_qs, fuzzinput::vary(in, in.pick(shape.strings), shape));
    fuzzinput::put(line, u"type"_qs, fuzzinput::vary(in, u"event_msg"_qs, shape));
    switch (in.below(4)) {
    case 0: // at the top
        line.insert(u"rate_limits"_qs, limits);
        break;
    case 1: // deeper, in an array
        payload.insert(u"items"_qs, QJsonArray{fuzzinput::json(in, shape, 1), QJsonObject{{u"rate_limits"_qs, limits}}});
        break;
    case 2: // not an object
        payload.insert(u"rate_limits"_qs, fuzzinput::json(in, shape, 1));
        break;
    default:
        payload.insert(u"rate_limits"_qs, limits);
        break;
    }
    line.insert(u"payload"_qs, payload);
    return line;
}

void checkReading(const std::optional<CodexUsage> &usage, const QDateTime &now)
{
    if (!usage)
        return;
    check(usage->fiveHour || usage->weekly);
    check(usage->fetchedAt == now && usage->observedAt.isValid() && !usage->plan);
    for (const auto &window : {usage->fiveHour, usage->weekly}) {
        if (window && window->resetsAt.isValid())
            check(window->resetsAt >= now);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
    const QDateTime fileTime = now.addSecs(-60);
    fuzzinput::Bytes in(data, size);
    const bool built = in.flag();
    QByteArray line;
    QJsonObject object;
    if (built) {
        object = record(in);
        line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    } else {
        line = in.rest();
    }

    const std::optional<CodexUsage> usage = CodexParsers::parseLogLine(line, fileTime, now);
    checkReading(usage, now);
    if (!built)
        return 0;

    // Built lines: a JSON object, complete only with its last byte.
    for (qsizetype cut : {qsizetype(1), line.size() / 2, line.size() - 1}) {
        if (cut > 0 && cut < line.size())
            check(!CodexParsers::parseLogLine(QByteArrayView(line).first(cut), fileTime, now));
    }
    const std::optional<CodexUsage> indented =
        CodexParsers::parseLogLine(QJsonDocument(object).toJson(QJsonDocument::Indented), fileTime, now);
    check(indented == usage);
    if (usage) {
        // The moment: the record's own when it reads, else the file's.
        const QJsonValue stamp = object.value(u"timestamp");
        const QDateTime recorded(QDate(2026, 3, 14), QTime(9, 40), Qt::UTC);
        if (!stamp.isString() || stamp == shape.strings.at(6))
            check(usage->observedAt == fileTime);
        else if (shape.strings.indexOf(stamp.toString()) >= 0 && shape.strings.indexOf(stamp.toString()) < 3)
            check(usage->observedAt == recorded);
    }
    return 0;
}
