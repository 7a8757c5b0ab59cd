// Codex's live usage answer and its login file.
//
// The first byte's bit 0 chooses the input: the rest as it is, or an answer
// and a login file built from it with the names Codex's server and CLI use
// (the JSON reading happens in Qt, which libFuzzer does not see into).
// Checked:
// - an answer reads when, and only when, a window has a numeric
//   "used_percent"; its figures are the answer's own, its plan the answer's
//   "plan_type", its moment `now`;
// - the windows read the same whether at the top or under "rate_limit";
// - a login file built with a non-empty token gives back that token and
//   account, whatever else the file holds; a cut one gives nothing.
#include "FuzzedInput.h"
#include "services/codex/CodexParsers.h"

#include <QJsonDocument>
#include <QTimeZone>

using fuzzinput::check;

namespace {

const fuzzinput::JsonShape shape{
    {u"rate_limit"_qs, u"rate_limits"_qs, u"primary_window"_qs, u"secondary_window"_qs, u"primary"_qs,
     u"secondary"_qs, u"used_percent"_qs, u"limit_window_seconds"_qs, u"window_minutes"_qs, u"reset_at"_qs,
     u"resets_at"_qs, u"reset_after_seconds"_qs, u"resets_in_seconds"_qs, u"plan_type"_qs, u"tokens"_qs,
     u"access_token"_qs, u"account_id"_qs},
    {u"plus"_qs, u"pro"_qs, u""_qs}};

const QStringList windowNames{u"primary_window"_qs, u"secondary_window"_qs, u"primary"_qs, u"secondary"_qs};

QJsonValue window(fuzzinput::Bytes &in)
{
    QJsonObject window;
    fuzzinput::put(window, u"used_percent"_qs, fuzzinput::vary(in, in.number(), shape));
    static const QStringList lengths{u"limit_window_seconds"_qs, u"window_minutes"_qs};
    static const QStringList resets{u"reset_at"_qs, u"resets_at"_qs, u"reset_after_seconds"_qs,
                                    u"resets_in_seconds"_qs};
    for (unsigned n = in.below(3); n > 0; --n)
        fuzzinput::put(window, in.pick(lengths), fuzzinput::vary(in, in.number(), shape));
    for (unsigned n = in.below(3); n > 0; --n)
        fuzzinput::put(window, in.pick(resets), fuzzinput::vary(in, in.number(), shape));
    return fuzzinput::vary(in, window, shape);
}

QJsonObject windows(fuzzinput::Bytes &in)
{
    QJsonObject holder;
    for (unsigned n = 1 + in.below(4); n > 0; --n)
        fuzzinput::put(holder, in.pick(windowNames), window(in));
    return holder;
}

bool anyWindow(const QJsonObject &holder)
{
    for (const QString &name : windowNames) {
        if (holder.value(name).toObject().value(u"used_percent").isDouble())
            return true;
    }
    return false;
}

void checkFigure(const std::optional<ClaudeLimit> &limit, const QJsonObject &holder)
{
    if (!limit)
        return;
    bool found = false;
    for (const QString &name : windowNames)
        found = found || holder.value(name).toObject().value(u"used_percent") == limit->utilization;
    check(found);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
    fuzzinput::Bytes in(data, size);
    if (!in.flag()) {
        const QByteArray bytes = in.rest();
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        if (document.isObject())
            CodexParsers::parseLive(document.object(), now);
        CodexParsers::parseLogin(bytes);
        return 0;
    }

    // An answer: the windows at the top, or under one of the two holders.
    const QJsonObject holder = windows(in);
    QJsonObject answer;
    const unsigned where = in.below(3);
    if (where == 0)
        answer = holder;
    else
        answer.insert(where == 1 ? u"rate_limit"_qs : u"rate_limits"_qs, holder);
    fuzzinput::put(answer, u"plan_type"_qs, fuzzinput::vary(in, in.pick(shape.strings), shape));
    const QByteArray text = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    const std::optional<CodexUsage> usage =
        CodexParsers::parseLive(QJsonDocument::fromJson(text).object(), now);
    check(usage.has_value() == anyWindow(holder));
    if (usage) {
        check(usage->fetchedAt == now && !usage->observedAt.isValid() && (usage->fiveHour || usage->weekly));
        check(usage->plan.has_value() == answer.value(u"plan_type").isString());
        checkFigure(usage->fiveHour, holder);
        checkFigure(usage->weekly, holder);
        // The same windows at the top, or under "rate_limit".
        QJsonObject moved = holder;
        moved.remove(u"rate_limit"_qs);
        moved.remove(u"rate_limits"_qs);
        const auto atTop = CodexParsers::parseLive(moved, now);
        const auto under = CodexParsers::parseLive(QJsonObject{{u"rate_limit"_qs, moved}}, now);
        check(atTop.has_value() && under.has_value());
        check(atTop->fiveHour == under->fiveHour && atTop->weekly == under->weekly);
    }

    // A login file.
    const QString token = in.text(48);
    const QString account = in.text(24);
    QJsonObject tokens{{u"access_token"_qs, token}};
    if (in.flag())
        tokens.insert(u"account_id"_qs, account);
    QJsonObject login{{u"tokens"_qs, tokens}};
    if (in.flag())
        login.insert(in.name(shape.keys), fuzzinput::json(in, shape, 2));
    const QByteArray file = QJsonDocument(login).toJson(QJsonDocument::Indented);
    const std::optional<CodexParsers::Login> read = CodexParsers::parseLogin(file);
    const QJsonObject written = QJsonDocument::fromJson(file).object().value(u"tokens").toObject();
    const QString writtenToken = written.value(u"access_token").toString();
    check(read.has_value() == !writtenToken.isEmpty());
    if (read) {
        check(read->accessToken == writtenToken);
        check(read->accountId == written.value(u"account_id").toString());
        check(!CodexParsers::parseLogin(file.first(file.lastIndexOf('}'))));
    }
    return 0;
}
