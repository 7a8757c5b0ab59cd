#include "TestClaudeParsers.h"

#include "services/claude/ClaudeParsers.h"
#include "services/usage/UsageParsers.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {
const QDateTime now(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
}

void TestClaudeParsers::usage_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");     // empty: success
    QTest::addColumn<double>("fiveHour");   // -1: absent
    QTest::addColumn<double>("sevenDay");   // -1: absent
    QTest::addColumn<QString>("fiveReset"); // ISO UTC or empty

    QTest::newRow("both windows") << R"({"five_hour":{"utilization":42.5,"resets_at":"2026-03-14T14:30:00.123456+00:00"},"seven_day":{"utilization":31,"resets_at":null}})"_ba
                                  << QString() << 42.5 << 31.0 << u"2026-03-14T14:30:00Z"_s;
    QTest::newRow("opus alone is no usage") << R"({"five_hour":null,"seven_day":null,"seven_day_opus":{"utilization":12,"resets_at":null}})"_ba
                                            << u"Format de réponse inconnu."_s << -1.0 << -1.0 << QString();
    QTest::newRow("utilization as text drops the window") << R"({"five_hour":{"utilization":"42","resets_at":"2026-03-14T14:30:00Z"},"seven_day":{"utilization":3}})"_ba
                                                           << QString() << -1.0 << 3.0 << QString();
    QTest::newRow("no zone: window kept, no reset") << R"({"five_hour":{"utilization":7,"resets_at":"2026-03-14T14:30:00"}})"_ba
                                                    << QString() << 7.0 << -1.0 << QString();
    QTest::newRow("over 100 kept") << R"({"five_hour":{"utilization":104.4}})"_ba << QString() << 104.4 << -1.0 << QString();
    QTest::newRow("offset") << R"({"five_hour":{"utilization":1,"resets_at":"2026-03-14T16:30:00+02:00"}})"_ba
                            << QString() << 1.0 << -1.0 << u"2026-03-14T14:30:00Z"_s;
    QTest::newRow("array") << "[]"_ba << u"Format de réponse inconnu."_s << -1.0 << -1.0 << QString();
    QTest::newRow("html") << "<html><body>Bonjour</body></html>"_ba << u"Réseau indisponible ("_s << -1.0 << -1.0 << QString();
}

void TestClaudeParsers::usage()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(double, fiveHour);
    QFETCH(double, sevenDay);
    QFETCH(QString, fiveReset);

    const auto result = ClaudeParsers::parseUsage(body, now);
    if (!error.isEmpty()) {
        QVERIFY(std::holds_alternative<ClaudeError>(result));
        QVERIFY2(std::get<ClaudeError>(result).message().startsWith(error), qPrintable(std::get<ClaudeError>(result).message()));
        return;
    }
    QVERIFY(std::holds_alternative<ClaudeUsage>(result));
    const ClaudeUsage usage = std::get<ClaudeUsage>(result);
    QCOMPARE(usage.fetchedAt, now);
    QCOMPARE(usage.fiveHour.has_value(), fiveHour >= 0);
    if (usage.fiveHour) {
        QCOMPARE(usage.fiveHour->utilization, fiveHour);
        QCOMPARE(usage.fiveHour->resetsAt.isValid(), !fiveReset.isEmpty());
        if (!fiveReset.isEmpty())
            QCOMPARE(usage.fiveHour->resetsAt.toUTC().toString(Qt::ISODate), fiveReset);
    }
    QCOMPARE(usage.sevenDay.has_value(), sevenDay >= 0);
    if (usage.sevenDay)
        QCOMPARE(usage.sevenDay->utilization, sevenDay);
}

void TestClaudeParsers::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("utc"); // empty: invalid

    QTest::newRow("Z") << u"2025-06-01T14:30:00Z"_s << u"2025-06-01T14:30:00Z"_s;
    QTest::newRow("micro and offset") << u"2025-06-01T14:30:00.123456+00:00"_s << u"2025-06-01T14:30:00Z"_s;
    QTest::newRow("negative offset") << u"2025-06-01T10:30:00-04:00"_s << u"2025-06-01T14:30:00Z"_s;
    QTest::newRow("no zone") << u"2025-06-01T14:30:00"_s << QString();
    QTest::newRow("no seconds") << u"2025-06-01T14:30Z"_s << QString();
    QTest::newRow("space") << u"2025-06-01 14:30:00Z"_s << QString();
    QTest::newRow("offset without colon") << u"2025-06-01T14:30:00+0000"_s << QString();
    QTest::newRow("bad day") << u"2025-02-30T14:30:00Z"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestClaudeParsers::dates()
{
    QFETCH(QString, text);
    QFETCH(QString, utc);
    const QDateTime parsed = UsageParsers::parseDateDroppingFractions(text);
    QCOMPARE(parsed.isValid(), !utc.isEmpty());
    if (parsed.isValid())
        QCOMPARE(parsed.toUTC().toString(Qt::ISODate), utc);
}

void TestClaudeParsers::organizations_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("chosen"); // empty: the format error

    const QString a = u"11111111-1111-4111-8111-111111111111"_s;
    const QString b = u"22222222-2222-4222-8222-222222222222"_s;
    QTest::newRow("chat capability wins") << QStringLiteral(R"([{"uuid":"%1","capabilities":["x"]},{"uuid":"%2","capabilities":["y","chat"]}])").arg(a, b).toUtf8() << b;
    QTest::newRow("no capabilities: first") << QStringLiteral(R"([{"uuid":"%1"},{"uuid":"%2"}])").arg(a, b).toUtf8() << a;
    QTest::newRow("empty list") << "[]"_ba << QString();
    QTest::newRow("not objects") << "[1,2]"_ba << QString();
    QTest::newRow("uuid not text") << R"([{"uuid":12}])"_ba << QString();
    QTest::newRow("uuid not uuid-shaped") << R"([{"uuid":"../../api/evil"}])"_ba << QString();
    QTest::newRow("object") << R"({"uuid":"x"})"_ba << QString();
}

void TestClaudeParsers::organizations()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, chosen);
    const auto result = ClaudeParsers::parseOrganizations(body);
    if (chosen.isEmpty()) {
        QCOMPARE(std::get<ClaudeError>(result), ClaudeError::parse());
        return;
    }
    QCOMPARE(std::get<QString>(result), chosen);
}

void TestClaudeParsers::credentials()
{
    const auto parsed = ClaudeParsers::parseCredentials(
        R"({"claudeAiOauth":{"accessToken":"tok","refreshToken":"ref","expiresAt":1765432100000,"subscriptionType":"max","scopes":["a"]},"other":1})"_ba,
        true);
    QVERIFY(parsed);
    QCOMPARE(parsed->token, u"tok"_s);
    QCOMPARE(parsed->refreshToken, std::optional<QString>(u"ref"_s));
    QCOMPARE(parsed->plan, std::optional<QString>(u"max"_s));
    QCOMPARE(parsed->expiresAt.toMSecsSinceEpoch(), 1765432100000);
    QVERIFY(parsed->fromFile);
    QCOMPARE(parsed->raw.value(u"other").toInt(), 1);

    const auto textExpiry = ClaudeParsers::parseCredentials(R"({"claudeAiOauth":{"accessToken":"t","expiresAt":"1765432100000"}})"_ba, false);
    QVERIFY(textExpiry);
    QVERIFY(!textExpiry->expiresAt.isValid());

    QVERIFY(!ClaudeParsers::parseCredentials(R"({"claudeAiOauth":{"accessToken":""}})"_ba, false));
    QVERIFY(!ClaudeParsers::parseCredentials(R"({"claudeAiOauth":"x"})"_ba, false));
    QVERIFY(!ClaudeParsers::parseCredentials("not json"_ba, false));
    QVERIFY(!ClaudeParsers::parseCredentials(R"({"claudeAiOauth":{"accessToken":"t","expiresAt":1e300}})"_ba, false)->expiresAt.isValid());
}

void TestClaudeParsers::tokenAnswers()
{
    using Kind = ClaudeParsers::TokenAnswer::Kind;
    QCOMPARE(ClaudeParsers::parseTokenAnswer(200, R"({"access_token":"n","expires_in":3600})"_ba).kind, Kind::Renewed);
    QCOMPARE(ClaudeParsers::parseTokenAnswer(200, R"({"access_token":""})"_ba).kind, Kind::Unusable);
    QCOMPARE(ClaudeParsers::parseTokenAnswer(200, "<html>"_ba).kind, Kind::Unusable);
    QCOMPARE(ClaudeParsers::parseTokenAnswer(400, R"({"error":"invalid_grant"})"_ba).kind, Kind::Refused);
    QCOMPARE(ClaudeParsers::parseTokenAnswer(403, R"({"error":null})"_ba).kind, Kind::Refused);
    QCOMPARE(ClaudeParsers::parseTokenAnswer(404, R"({"error":"x"})"_ba).kind, Kind::Unusable);
    QCOMPARE(ClaudeParsers::parseTokenAnswer(400, R"({"message":"x"})"_ba).kind, Kind::Unusable);
    const auto renewed = ClaudeParsers::parseTokenAnswer(200, R"({"access_token":"n","expires_in":"soon"})"_ba);
    QVERIFY(!renewed.expiresIn);
    QVERIFY(!renewed.refreshToken);
}

void TestClaudeParsers::mergeKeepsUnknownFields()
{
    const QJsonObject raw = QJsonDocument::fromJson(
        R"({"claudeAiOauth":{"accessToken":"old","scopes":["user:inference"],"subscriptionType":"max"},"mcpOAuth":{"k":"v"}})"_ba).object();
    const QDateTime expires = QDateTime::fromMSecsSinceEpoch(1765432100123, Qt::UTC);
    const QJsonObject merged = ClaudeParsers::mergeRenewal(raw, u"new"_s, u"ref2"_s, expires, std::nullopt);
    const QJsonObject oauth = merged.value(u"claudeAiOauth").toObject();
    QCOMPARE(oauth.value(u"accessToken").toString(), u"new"_s);
    QCOMPARE(oauth.value(u"refreshToken").toString(), u"ref2"_s);
    QCOMPARE(oauth.value(u"expiresAt").toInteger(), 1765432100123);
    QVERIFY(!oauth.contains(u"refreshTokenExpiresAt"));
    QCOMPARE(oauth.value(u"subscriptionType").toString(), u"max"_s);
    QCOMPARE(oauth.value(u"scopes").toArray().size(), 1);
    QCOMPARE(merged.value(u"mcpOAuth").toObject().value(u"k").toString(), u"v"_s);
    // A missing login object is created.
    QVERIFY(ClaudeParsers::mergeRenewal({}, u"a"_s, u"b"_s, expires, expires).value(u"claudeAiOauth").toObject().contains(u"refreshTokenExpiresAt"));
    // Whole milliseconds in the text, never an exponent.
    QVERIFY(QJsonDocument(merged).toJson(QJsonDocument::Compact).contains("\"expiresAt\":1765432100123"));
}

void TestClaudeParsers::headerSafety()
{
    QVERIFY(UsageParsers::isHeaderSafe(u"sk-ant-sid01-abc_DEF"_s));
    QVERIFY(!UsageParsers::isHeaderSafe(u"abc\r\nX-Evil: 1"_s));
    QVERIFY(!UsageParsers::isHeaderSafe(u"abc\n"_s));
    QVERIFY(!UsageParsers::isHeaderSafe(u"a\tb"_s));
    QVERIFY(!UsageParsers::isHeaderSafe(QString(u"a"_s + QChar(0x7F))));
    QVERIFY(!UsageParsers::isHeaderSafe(QString()));
}

void TestClaudeParsers::errorMessages()
{
    QCOMPARE(ClaudeError::network(u"Connection refused"_s).message(), u"Réseau indisponible (Connection refused)."_s);
    QCOMPARE(ClaudeError::http(429).message(), u"Réponse inattendue du serveur (HTTP 429)."_s);
    QCOMPARE(ClaudeError::noCredentials().message(),
             u"Identifiants introuvables. Connectez-vous dans Claude Code (/login) ou collez une clé de session."_s);
    QCOMPARE(ClaudeError::expired().message(), u"Jeton Claude Code expiré : relancez Claude Code pour le renouveler."_s);
    QCOMPARE(ClaudeError::unauthorized().message(), u"Accès refusé. Reconnectez-vous puis réessayez."_s);
    QCOMPARE(ClaudeError::parse().message(), u"Format de réponse inconnu."_s);
}
