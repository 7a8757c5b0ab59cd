#include "CodexParsers.h"

#include "services/usage/UsageParsers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>

namespace CodexParsers {

namespace {

std::optional<double> number(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

QDateTime after(const QDateTime &moment, double seconds)
{
    if (!moment.isValid() || !std::isfinite(seconds) || std::fabs(seconds) > 1e12)
        return {};
    return moment.addMSecs(qint64(seconds * 1000));
}

} // namespace

QDateTime fromEpochSeconds(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC);
}

std::optional<Login> parseLogin(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue tokens = document.object().value(u"tokens");
    if (!tokens.isObject())
        return std::nullopt;
    const QJsonValue access = tokens.toObject().value(u"access_token");
    if (!access.isString() || access.toString().isEmpty())
        return std::nullopt;
    Login login;
    login.accessToken = access.toString();
    const QJsonValue account = tokens.toObject().value(u"account_id");
    if (account.isString())
        login.accountId = account.toString();
    return login;
}

std::optional<CodexUsage> parseLive(const QJsonObject &answer, const QDateTime &now)
{
    QJsonObject holder = answer;
    if (const QJsonValue v = answer.value(u"rate_limit"); v.isObject())
        holder = v.toObject();
    else if (const QJsonValue w = answer.value(u"rate_limits"); w.isObject())
        holder = w.toObject();

    CodexUsage usage;
    bool any = false;
    for (const QStringView key : {u"primary_window", u"secondary_window", u"primary", u"secondary"}) {
        const QJsonValue windowValue = holder.value(key);
        if (!windowValue.isObject())
            continue;
        const QJsonObject window = windowValue.toObject();
        const std::optional<double> used = number(window, u"used_percent");
        if (!used)
            continue;
        double length = key.startsWith(u"primary") ? 18000 : 604800;
        if (const auto seconds = number(window, u"limit_window_seconds"))
            length = *seconds;
        else if (const auto minutes = number(window, u"window_minutes"))
            length = *minutes * 60;
        QDateTime resetsAt;
        if (const auto at = number(window, u"reset_at"))
            resetsAt = fromEpochSeconds(*at);
        else if (const auto at2 = number(window, u"resets_at"))
            resetsAt = fromEpochSeconds(*at2);
        else if (const auto in = number(window, u"reset_after_seconds"))
            resetsAt = after(now, *in);
        else if (const auto in2 = number(window, u"resets_in_seconds"))
            resetsAt = after(now, *in2);
        any = true;
        const ClaudeLimit limit{*used, resetsAt};
        if (length <= 21600) {
            if (!usage.fiveHour)
                usage.fiveHour = limit;
        } else if (!usage.weekly) {
            usage.weekly = limit;
        }
    }
    if (!any)
        return std::nullopt;
    if (const QJsonValue plan = answer.value(u"plan_type"); plan.isString())
        usage.plan = plan.toString();
    usage.fetchedAt = now;
    return usage;
}

std::optional<QJsonObject> findDictionary(const QString &key, const QJsonValue &value)
{
    // Iterative, so a deeply nested line cannot exhaust the stack.
    std::vector<QJsonValue> stack{value};
    while (!stack.empty()) {
        const QJsonValue current = stack.back();
        stack.pop_back();
        if (current.isObject()) {
            const QJsonObject object = current.toObject();
            const QJsonValue member = object.value(key);
            if (member.isObject())
                return member.toObject();
            // Members in the object's own order: pushed in reverse.
            for (auto it = object.end(); it != object.begin();) {
                --it;
                stack.push_back(it.value());
            }
        } else if (current.isArray()) {
            const QJsonArray array = current.toArray();
            for (qsizetype i = array.size(); i > 0; --i)
                stack.push_back(array.at(i - 1));
        }
    }
    return std::nullopt;
}

std::optional<CodexUsage> parseLocal(const QJsonObject &record, const QDateTime &observedAt, const QDateTime &now)
{
    std::optional<ClaudeLimit> fiveHour;
    std::optional<ClaudeLimit> weekly;
    for (const QStringView key : {u"primary", u"secondary"}) {
        const QJsonValue windowValue = record.value(key);
        if (!windowValue.isObject())
            continue;
        const QJsonObject window = windowValue.toObject();
        const std::optional<double> used = number(window, u"used_percent");
        if (!used)
            continue;
        bool short_ = key == u"primary";
        if (const auto minutes = number(window, u"window_minutes"))
            short_ = *minutes <= 360;
        QDateTime resetsAt;
        if (const auto at = number(window, u"resets_at"))
            resetsAt = fromEpochSeconds(*at);
        else if (const auto in = number(window, u"resets_in_seconds"))
            resetsAt = after(observedAt, *in);
        ClaudeLimit limit{*used, resetsAt};
        if (resetsAt.isValid() && resetsAt < now)
            limit = ClaudeLimit{0, QDateTime()};
        (short_ ? fiveHour : weekly) = limit;
    }
    if (!fiveHour && !weekly)
        return std::nullopt;
    CodexUsage usage;
    usage.fiveHour = fiveHour;
    usage.weekly = weekly;
    usage.fetchedAt = now;
    usage.observedAt = observedAt;
    return usage;
}

std::optional<CodexUsage> parseLogLine(QByteArrayView line, const QDateTime &fileTime, const QDateTime &now)
{
    if (!line.contains(QByteArrayView("rate_limits")))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<QJsonObject> record = findDictionary(QStringLiteral("rate_limits"), object);
    if (!record)
        return std::nullopt;
    QDateTime observedAt;
    if (const QJsonValue stamp = object.value(u"timestamp"); stamp.isString())
        observedAt = UsageParsers::parseDateDroppingFractions(stamp.toString());
    if (!observedAt.isValid())
        observedAt = fileTime.isValid() ? fileTime : now;
    return parseLocal(*record, observedAt, now);
}

} // namespace CodexParsers
