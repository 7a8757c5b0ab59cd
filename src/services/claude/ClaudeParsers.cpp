#include "ClaudeParsers.h"

#include "shared/Uuid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace ClaudeParsers {

namespace {

int digits(QStringView text)
{
    int value = 0;
    for (QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QDateTime parseInternetDate(const QString &text)
{
    // YYYY-MM-DDTHH:MM:SS then Z or ±HH:MM: 20 or 25 characters.
    if (text.size() != 20 && text.size() != 25)
        return {};
    static constexpr char shape[] = "dddd-dd-ddTdd:dd:dd";
    for (int i = 0; i < 19; ++i) {
        const QChar c = text.at(i);
        if (shape[i] == 'd' ? !isDigit(c) : c != QLatin1Char(shape[i]))
            return {};
    }
    int offsetSeconds = 0;
    if (text.size() == 20) {
        if (text.at(19) != u'Z')
            return {};
    } else {
        const QChar sign = text.at(19);
        if ((sign != u'+' && sign != u'-') || !isDigit(text.at(20)) || !isDigit(text.at(21)) || text.at(22) != u':'
            || !isDigit(text.at(23)) || !isDigit(text.at(24)))
            return {};
        const int hours = digits(QStringView(text).mid(20, 2));
        const int minutes = digits(QStringView(text).mid(23, 2));
        if (hours > 23 || minutes > 59)
            return {};
        offsetSeconds = (hours * 3600 + minutes * 60) * (sign == u'-' ? -1 : 1);
    }
    const QDate date(digits(QStringView(text).mid(0, 4)), digits(QStringView(text).mid(5, 2)),
                     digits(QStringView(text).mid(8, 2)));
    const int hour = digits(QStringView(text).mid(11, 2));
    const int minute = digits(QStringView(text).mid(14, 2));
    const int second = digits(QStringView(text).mid(17, 2));
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return {};
    const QDateTime moment(date, QTime(hour, minute, second), QTimeZone(offsetSeconds));
    return moment.isValid() ? moment.toUTC() : QDateTime();
}

QDateTime parseDateDroppingFractions(const QString &text)
{
    static const QRegularExpression fraction(QStringLiteral("\\.\\d+"));
    QString whole = text;
    whole.remove(fraction);
    return parseInternetDate(whole);
}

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
        limit.resetsAt = parseDateDroppingFractions(resets.toString());
    return limit;
}

std::variant<ClaudeUsage, ClaudeError> parseUsage(const QByteArray &body, const QDateTime &now)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return ClaudeError::network(jsonFailureText(error));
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
        return ClaudeError::network(jsonFailureText(error));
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

QString jsonFailureText(const QJsonParseError &error)
{
    switch (error.error) {
    case QJsonParseError::NoError:
        return {};
    case QJsonParseError::UnterminatedObject:
    case QJsonParseError::UnterminatedArray:
    case QJsonParseError::UnterminatedString:
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("réponse tronquée");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("réponse en UTF-8 invalide");
    case QJsonParseError::DeepNesting:
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("réponse trop volumineuse");
    default:
        return QStringLiteral("réponse illisible");
    }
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

bool isHeaderSafe(const QString &secret)
{
    if (secret.isEmpty())
        return false;
    for (QChar c : secret) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029 || u == 0x85)
            return false;
    }
    return true;
}

} // namespace ClaudeParsers
