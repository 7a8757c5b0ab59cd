#include "ClaudeParsers.h"

#include "services/usage/UsageParsers.h"
#include "shared/Uuid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace ClaudeParsers {

std::optional<ClaudeLimit> parseLimit(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject window = value.toObject();
    const QJsonValue utilization = window.value(u"utilization");
    if (!utilization.isDouble())
        return std::nullopt;
    ClaudeLimit limit;
    limit.utilization = utilization.toDouble();
    const QJsonValue resets = window.value(u"resets_at");
    if (resets.isString())
        limit.resetsAt = UsageParsers::parseDateDroppingFractions(resets.toString());
    return limit;
}

std::variant<ClaudeUsage, ClaudeError> parseUsage(const QByteArray &body, const QDateTime &now)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return ClaudeError::network(UsageParsers::jsonFailureText(error));
    if (!document.isObject())
        return ClaudeError::parse();
    const QJsonObject object = document.object();
    ClaudeUsage usage;
    usage.fiveHour = parseLimit(object.value(u"five_hour"));
    usage.sevenDay = parseLimit(object.value(u"seven_day"));
    usage.sevenDayOpus = parseLimit(object.value(u"seven_day_opus"));
    usage.sevenDaySonnet = parseLimit(object.value(u"seven_day_sonnet"));
    usage.fetchedAt = now;
    if (!usage.fiveHour && !usage.sevenDay)
        return ClaudeError::parse();
    return usage;
}

std::variant<QString, ClaudeError> parseOrganizations(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return ClaudeError::network(UsageParsers::jsonFailureText(error));
    if (!document.isArray())
        return ClaudeError::parse();
    const QJsonArray organizations = document.array();
    if (organizations.isEmpty())
        return ClaudeError::parse();
    for (const QJsonValue &entry : organizations) {
        if (!entry.isObject())
            return ClaudeError::parse();
    }
    QJsonObject chosen = organizations.first().toObject();
    for (const QJsonValue &entry : organizations) {
        const QJsonValue capabilities = entry.toObject().value(u"capabilities");
        if (capabilities.isArray() && capabilities.toArray().contains(QJsonValue(QStringLiteral("chat")))) {
            chosen = entry.toObject();
            break;
        }
    }
    const QJsonValue uuid = chosen.value(u"uuid");
    if (!uuid.isString() || !Uuid::isCanonical(uuid.toString()))
        return ClaudeError::parse();
    return uuid.toString();
}

std::optional<ClaudeCredentials> parseCredentials(const QByteArray &bytes, bool fromFile)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject raw = document.object();
    const QJsonValue oauthValue = raw.value(u"claudeAiOauth");
    if (!oauthValue.isObject())
        return std::nullopt;
    const QJsonObject oauth = oauthValue.toObject();
    const QJsonValue token = oauth.value(u"accessToken");
    if (!token.isString() || token.toString().isEmpty())
        return std::nullopt;
    ClaudeCredentials credentials;
    credentials.token = token.toString();
    const QJsonValue expires = oauth.value(u"expiresAt");
    if (expires.isDouble() && std::isfinite(expires.toDouble()) && std::fabs(expires.toDouble()) < 8.64e15)
        credentials.expiresAt = QDateTime::fromMSecsSinceEpoch(qint64(expires.toDouble()), Qt::UTC);
    if (const QJsonValue plan = oauth.value(u"subscriptionType"); plan.isString())
        credentials.plan = plan.toString();
    if (const QJsonValue refresh = oauth.value(u"refreshToken"); refresh.isString())
        credentials.refreshToken = refresh.toString();
    credentials.raw = raw;
    credentials.fromFile = fromFile;
    return credentials;
}

TokenAnswer parseTokenAnswer(int status, const QByteArray &body)
{
    TokenAnswer answer;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return answer;
    const QJsonObject object = document.object();
    const QJsonValue access = object.value(u"access_token");
    if (status == 200 && access.isString() && !access.toString().isEmpty()) {
        answer.kind = TokenAnswer::Kind::Renewed;
        answer.accessToken = access.toString();
        if (const QJsonValue refresh = object.value(u"refresh_token"); refresh.isString())
            answer.refreshToken = refresh.toString();
        if (const QJsonValue lifetime = object.value(u"expires_in"); lifetime.isDouble())
            answer.expiresIn = lifetime.toDouble();
        if (const QJsonValue lifetime = object.value(u"refresh_token_expires_in"); lifetime.isDouble())
            answer.refreshExpiresIn = lifetime.toDouble();
        return answer;
    }
    if (status >= 400 && status <= 403 && object.contains(u"error"))
        answer.kind = TokenAnswer::Kind::Refused;
    return answer;
}

QJsonObject mergeRenewal(const QJsonObject &raw, const QString &accessToken, const QString &refreshToken,
                         const QDateTime &expiresAt, const std::optional<QDateTime> &refreshExpiresAt)
{
    QJsonObject whole = raw;
    const QJsonValue current = whole.value(u"claudeAiOauth");
    QJsonObject oauth = current.isObject() ? current.toObject() : QJsonObject();
    oauth.insert(u"accessToken", accessToken);
    oauth.insert(u"refreshToken", refreshToken);
    oauth.insert(u"expiresAt", QJsonValue(qint64(expiresAt.toMSecsSinceEpoch())));
    if (refreshExpiresAt)
        oauth.insert(u"refreshTokenExpiresAt", QJsonValue(qint64(refreshExpiresAt->toMSecsSinceEpoch())));
    whole.insert(u"claudeAiOauth", oauth);
    return whole;
}

QHash<QString, QString> parseSecretToolAttributes(const QByteArray &errors)
{
    QHash<QString, QString> attributes;
    static constexpr QLatin1StringView prefix("attribute.");
    static constexpr QLatin1StringView separator(" = ");
    const QString text = QString::fromUtf8(errors);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (!line.startsWith(prefix))
            continue;
        const qsizetype split = line.indexOf(separator);
        if (split < 0)
            continue;
        const QString name = line.mid(prefix.size(), split - prefix.size()).toString();
        // The first item's attributes come first; a name seen again belongs
        // to a later item.
        if (!attributes.contains(name))
            attributes.insert(name, line.mid(split + separator.size()).toString());
    }
    return attributes;
}

} // namespace ClaudeParsers
