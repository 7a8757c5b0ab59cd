#include "TestClaudeFetch.h"

#include "fakes/usage/FakeSecretTool.h"
#include "fakes/LocalHttpServer.h"
#include "fakes/usage/UsageTestTools.h"
#include "services/claude/ClaudeCredentialStore.h"
#include "services/claude/ClaudeParsers.h"
#include "services/claude/ClaudeUsageFetch.h"
#include "shared/Network.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString org = u"11111111-1111-4111-8111-111111111111"_s;
const QByteArray usageBody = R"({"five_hour":{"utilization":42,"resets_at":"2030-01-01T00:00:00Z"},"seven_day":{"utilization":31}})"_ba;

std::unique_ptr<LocalHttpServer> server;
std::unique_ptr<QTemporaryDir> home;
std::unique_ptr<FakeSecretTool> tool;
// The servers, their time-outs and Claude Code's login that each fetch gets.
ClaudeUsageFetch::Context context;

ClaudeUsageFetch::Inputs web(const QString &key = u"sk-ant-sid01-key"_s, std::optional<QString> cached = org)
{
    ClaudeUsageFetch::Inputs inputs;
    inputs.source = SettingsEnums::ClaudeSource::WebSession;
    inputs.sessionKey = key;
    inputs.cachedOrgID = cached;
    return inputs;
}

ClaudeUsageFetch::Result fetchAndWait(const ClaudeUsageFetch::Inputs &inputs)
{
    return waitForFetch<ClaudeUsageFetch::Result>(
        [inputs](QObject *owner, ClaudeUsageFetch::Done done) { ClaudeUsageFetch::fetch(inputs, context, owner, done); });
}

// Claude Code's login, renewed when it has expired.
ClaudeUsageFetch::Inputs renewing()
{
    ClaudeUsageFetch::Inputs inputs;
    inputs.source = SettingsEnums::ClaudeSource::ClaudeCode;
    inputs.autoRefresh = true;
    return inputs;
}

QString messageOf(const ClaudeUsageFetch::Result &result)
{
    if (const auto *error = std::get_if<ClaudeError>(&result.outcome))
        return error->message();
    return u"ok"_s;
}

QByteArray orgUsagePath()
{
    return "/api/organizations/" + org.toUtf8() + "/usage";
}

// A port nothing listens on.
QUrl closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    QUrl url(u"http://127.0.0.1/v1/oauth/token"_s);
    url.setPort(probe.serverPort());
    return url;
}

void writeCredentialsFile(const QByteArray &json)
{
    QDir().mkpath(home->path() + u"/.claude"_s);
    QFile file(home->path() + u"/.claude/.credentials.json"_s);
    file.open(QIODevice::WriteOnly);
    file.write(json);
}

QByteArray expiredLogin(const QString &refresh = u"ref-old"_s)
{
    const qint64 past = QDateTime::currentMSecsSinceEpoch() - 3600'000;
    return QStringLiteral(R"({"claudeAiOauth":{"accessToken":"tok-old","refreshToken":"%1","expiresAt":%2,"subscriptionType":"pro","scopes":["user:inference"]},"keepMe":{"a":[1,2]}})")
        .arg(refresh)
        .arg(past)
        .toUtf8();
}

} // namespace

void TestClaudeFetch::init()
{
    server = std::make_unique<LocalHttpServer>();
    home = std::make_unique<QTemporaryDir>();
    tool = std::make_unique<FakeSecretTool>();
    context = {{server->url(), server->url(), {server->url(u"/v1/oauth/token"_s)}}, tool->store(home->path())};
}

void TestClaudeFetch::cleanup()
{
    context = {};
    tool.reset();
    home.reset();
    server.reset();
}

void TestClaudeFetch::webStatuses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    QTest::newRow("200") << 200 << usageBody << u"ok"_s;
    QTest::newRow("401") << 401 << QByteArray() << u"Accès refusé. Reconnectez-vous puis réessayez."_s;
    QTest::newRow("403") << 403 << QByteArray() << u"Accès refusé. Reconnectez-vous puis réessayez."_s;
    QTest::newRow("429") << 429 << QByteArray() << u"Réponse inattendue du serveur (HTTP 429)."_s;
    QTest::newRow("500") << 500 << QByteArray() << u"Réponse inattendue du serveur (HTTP 500)."_s;
    QTest::newRow("html with 200") << 200 << "<!doctype html><html>Maintenance</html>"_ba
                                   << u"Réseau indisponible (réponse illisible)."_s;
    QTest::newRow("bad number with 200") << 200 << R"({"five_hour":{"utilization":4e})"_ba
                                         << u"Réseau indisponible (réponse illisible)."_s;
    QTest::newRow("cut short with 200") << 200 << R"({"five_hour":{"utilization":4)"_ba
                                        << u"Réseau indisponible (réponse tronquée)."_s;
}

void TestClaudeFetch::webStatuses()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    server->answer(orgUsagePath(), {status, body, {}, false});
    const auto result = fetchAndWait(web());
    QCOMPARE(messageOf(result), message);
    if (status == 200 && message == u"ok") {
        const auto &success = std::get<ClaudeUsageFetch::Success>(result.outcome);
        QCOMPARE(success.usage.fiveHour->utilization, 42.0);
        QVERIFY(!success.plan);
    }
}

void TestClaudeFetch::webHeaders()
{
    server->answer(orgUsagePath(), {200, usageBody, {}, false});
    fetchAndWait(web());
    QCOMPARE(server->requests().size(), 1);
    const auto request = server->requests().first();
    QCOMPARE(request.headers.value("cookie"), "sessionKey=sk-ant-sid01-key"_ba);
    QCOMPARE(request.headers.value("accept"), "application/json"_ba);
    QVERIFY(request.headers.value("user-agent").startsWith("Mozilla/5.0"));
    QVERIFY(!request.headers.contains("authorization"));
    QVERIFY(!request.headers.contains("anthropic-beta"));
}

void TestClaudeFetch::organizationLookup()
{
    server->answer("/api/organizations", {200, QStringLiteral(R"([{"uuid":"%1","capabilities":["chat"]}])").arg(org).toUtf8(), {}, false});
    server->answer(orgUsagePath(), {200, usageBody, {}, false});
    const auto result = fetchAndWait(web(u"k"_s, std::nullopt));
    QCOMPARE(messageOf(result), u"ok"_s);
    QCOMPARE(result.orgIDToCache, std::optional<QString>(org));
    QCOMPARE(server->count("/api/organizations"), 1);
}

void TestClaudeFetch::cachedOrganizationSendsNoLookup()
{
    server->answer(orgUsagePath(), {200, usageBody, {}, false});
    const auto result = fetchAndWait(web());
    QCOMPARE(messageOf(result), u"ok"_s);
    QCOMPARE(server->count("/api/organizations"), 0);
    QVERIFY(!result.orgIDToCache);
}

void TestClaudeFetch::organizationNotUuidIsNotCached()
{
    server->answer("/api/organizations", {200, R"([{"uuid":"..%2F..%2Fsomething","capabilities":["chat"]}])"_ba, {}, false});
    const auto result = fetchAndWait(web(u"k"_s, std::nullopt));
    QCOMPARE(messageOf(result), u"Format de réponse inconnu."_s);
    QVERIFY(!result.orgIDToCache);
    QCOMPARE(server->requests().size(), 1);
}

void TestClaudeFetch::emptyOrganizationList()
{
    server->answer("/api/organizations", {200, "[]"_ba, {}, false});
    const auto result = fetchAndWait(web(u"k"_s, std::nullopt));
    QCOMPARE(messageOf(result), u"Format de réponse inconnu."_s);
    QVERIFY(!result.orgIDToCache);
}

void TestClaudeFetch::redirectNotFollowed()
{
    LocalHttpServer elsewhere;
    elsewhere.answer("/steal", {200, usageBody, {}, false});
    server->answer(orgUsagePath(), {302, {}, {{"Location", elsewhere.url(u"/steal"_s).toEncoded()}}, false});
    server->answer("/same", {200, usageBody, {}, false});
    const auto result = fetchAndWait(web());
    QCOMPARE(messageOf(result), u"Réponse inattendue du serveur (HTTP 302)."_s);
    QCOMPARE(elsewhere.requests().size(), 0);

    // Not even to the same host.
    server->answer(orgUsagePath(), {301, {}, {{"Location", "/same"}}, false});
    QCOMPARE(messageOf(fetchAndWait(web())), u"Réponse inattendue du serveur (HTTP 301)."_s);
    QCOMPARE(server->count("/same"), 0);
}

void TestClaudeFetch::hangingServerTimesOut_data()
{
    QTest::addColumn<int>("requestMs");
    QTest::addColumn<int>("resourceMs");
    QTest::addColumn<QByteArray>("path");
    // The transfer stalls (Qt's request time-out, which it reports as a
    // cancel), or the whole request runs out of time; for the usage request
    // and for the token request of a renewal.
    QTest::newRow("usage stalled") << 300 << 60'000 << "/api/oauth/usage"_ba;
    QTest::newRow("usage too long") << 60'000 << 800 << "/api/oauth/usage"_ba;
    QTest::newRow("token too long") << 60'000 << 800 << "/v1/oauth/token"_ba;
}

void TestClaudeFetch::hangingServerTimesOut()
{
    QFETCH(int, requestMs);
    QFETCH(int, resourceMs);
    QFETCH(QByteArray, path);
    context.endpoints.timeouts = {std::chrono::milliseconds(requestMs), std::chrono::milliseconds(resourceMs)};
    writeCredentialsFile(expiredLogin());
    server->answer("/v1/oauth/token", {200, R"({"access_token":"tok-new"})"_ba, {}, false});
    server->answer(path, {200, {}, {}, true});
    ClaudeUsageFetch::Inputs inputs = renewing();
    QCOMPARE(messageOf(fetchAndWait(inputs)), u"Réseau indisponible (délai d'attente dépassé)."_s);
    // The web session's requests read the same.
    if (path == "/api/oauth/usage") {
        server->answer(orgUsagePath(), {200, {}, {}, true});
        QCOMPARE(messageOf(fetchAndWait(web())), u"Réseau indisponible (délai d'attente dépassé)."_s);
    }
}

// The service that started a fetch may be gone before the server answers:
// nothing is delivered to it, and nothing crashes.
void TestClaudeFetch::ownerGoneMidRequestHearsNothing()
{
    context.endpoints.timeouts = {std::chrono::milliseconds(60'000), std::chrono::milliseconds(800)};
    server->answer(orgUsagePath(), {200, {}, {}, true});
    auto owner = std::make_unique<QObject>();
    bool heard = false;
    ClaudeUsageFetch::fetch(web(), context, owner.get(), [&heard](const ClaudeUsageFetch::Result &) { heard = true; });
    QTRY_COMPARE_WITH_TIMEOUT(server->count(orgUsagePath()), 1, 60'000);
    owner.reset();
    // A second fetch, sent later to the same stalled server, times out after
    // the first one: once it has answered, the first has ended too.
    QCOMPARE(messageOf(fetchAndWait(web())), u"Réseau indisponible (délai d'attente dépassé)."_s);
    QVERIFY(!heard);
}

void TestClaudeFetch::sessionKeyWithControlCharactersRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("line break") << u"key\r\nX-Injected: 1"_s;
    QTest::newRow("line feed") << u"key\n"_s;
    QTest::newRow("nul") << QString(u"key"_s + QChar(0));
    QTest::newRow("semicolon adds a cookie") << u"key; admin=1"_s;
    QTest::newRow("empty") << QString();
}

void TestClaudeFetch::sessionKeyWithControlCharactersRefused()
{
    QFETCH(QString, key);
    const auto result = fetchAndWait(web(key));
    QCOMPARE(std::get<ClaudeError>(result.outcome), ClaudeError::noCredentials());
    QCOMPARE(server->requests().size(), 0);
}

void TestClaudeFetch::oauthHeaders()
{
    tool->setSecret(R"({"claudeAiOauth":{"accessToken":"tok-item","subscriptionType":"max"}})"_ba);
    server->answer("/api/oauth/usage", {200, usageBody, {}, false});
    ClaudeUsageFetch::Inputs inputs;
    inputs.source = SettingsEnums::ClaudeSource::ClaudeCode;
    const auto result = fetchAndWait(inputs);
    QCOMPARE(messageOf(result), u"ok"_s);
    QCOMPARE(std::get<ClaudeUsageFetch::Success>(result.outcome).plan, std::optional<QString>(u"max"_s));
    const auto request = server->requests().first();
    QCOMPARE(request.headers.value("authorization"), "Bearer tok-item"_ba);
    QCOMPARE(request.headers.value("anthropic-beta"), "oauth-2025-04-20"_ba);
    QCOMPARE(request.headers.value("accept"), "application/json"_ba);
    QVERIFY(!request.headers.contains("cookie"));
}

void TestClaudeFetch::lockedKeyring_data()
{
    QTest::addColumn<QString>("source");     // "claudeCode" or "webSession"
    QTest::addColumn<bool>("fileLogin");      // Claude Code's file holds a login
    QTest::addColumn<bool>("keychainLocked"); // the program's own keychain is locked too
    QTest::addColumn<QString>("message");     // "ok" when the usage is read

    const QString login = u"Trousseau verrouillé : déverrouillez-le pour lire la connexion de Claude Code."_s;
    QTest::newRow("item locked, no file") << u"claudeCode"_s << false << false << login;
    QTest::newRow("item locked, the file serves") << u"claudeCode"_s << true << false << u"ok"_s;
    QTest::newRow("all locked, the file serves") << u"claudeCode"_s << true << true << u"ok"_s;
    QTest::newRow("session key locked") << u"webSession"_s << false << true
                                        << u"Trousseau verrouillé : déverrouillez-le pour lire la clé de session."_s;
}

void TestClaudeFetch::lockedKeyring()
{
    QFETCH(QString, source);
    QFETCH(bool, fileLogin);
    QFETCH(bool, keychainLocked);
    QFETCH(QString, message);

    tool->setSecret(R"({"claudeAiOauth":{"accessToken":"tok-item"}})"_ba);
    tool->setLocked(true);
    if (fileLogin)
        writeCredentialsFile(R"({"claudeAiOauth":{"accessToken":"tok-file"}})"_ba);
    server->answer("/api/oauth/usage", {200, usageBody, {}, false});
    ClaudeUsageFetch::Inputs inputs = source == u"webSession" ? web() : ClaudeUsageFetch::Inputs{};
    if (source == u"claudeCode")
        inputs.source = SettingsEnums::ClaudeSource::ClaudeCode;
    inputs.keychainLocked = keychainLocked;
    const auto result = fetchAndWait(inputs);
    QCOMPARE(messageOf(result), message);
    QCOMPARE(tool->prompts(), 0);
    if (message == u"ok")
        QCOMPARE(server->requests().first().headers.value("authorization"), "Bearer tok-file"_ba);
    else
        QCOMPARE(server->requests().size(), 0);
}

void TestClaudeFetch::slowKeyring()
{
    // Read once, then the keyring stops answering: the login it gave serves.
    tool->setSecret(R"({"claudeAiOauth":{"accessToken":"tok-item"}})"_ba);
    server->answer("/api/oauth/usage", {200, usageBody, {}, false});
    ClaudeUsageFetch::Inputs inputs;
    inputs.source = SettingsEnums::ClaudeSource::ClaudeCode;
    QCOMPARE(messageOf(fetchAndWait(inputs)), u"ok"_s);
    tool->setStuck(true);
    QCOMPARE(messageOf(fetchAndWait(inputs)), u"ok"_s);
    QCOMPARE(server->requests().size(), 2);
    QCOMPARE(server->requests().last().headers.value("authorization"), "Bearer tok-item"_ba);
    // Never read: the keyring is said not to answer, not the login to be missing.
    context.store = tool->store(home->path());
    QCOMPARE(messageOf(fetchAndWait(inputs)),
             u"Le trousseau ne répond pas : nouvel essai à la prochaine actualisation."_s);
}

void TestClaudeFetch::expiredWithoutRenewalSendsNothing()
{
    const qint64 soon = QDateTime::currentMSecsSinceEpoch() + 30'000;
    writeCredentialsFile(QStringLiteral(R"({"claudeAiOauth":{"accessToken":"t","refreshToken":"r","expiresAt":%1}})").arg(soon).toUtf8());
    ClaudeUsageFetch::Inputs inputs;
    inputs.source = SettingsEnums::ClaudeSource::ClaudeCode;
    inputs.autoRefresh = false;
    const auto result = fetchAndWait(inputs);
    QCOMPARE(messageOf(result), u"Jeton Claude Code expiré : relancez Claude Code pour le renouveler."_s);
    QCOMPARE(server->requests().size(), 0);
}

void TestClaudeFetch::renewalSequence_data()
{
    QTest::addColumn<bool>("firstReachable");
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<QByteArray>("firstBody");
    QTest::addColumn<int>("secondStatus");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("secondAsked");

    const QByteArray tokens = R"({"access_token":"tok-new","refresh_token":"ref-new","expires_in":3600})"_ba;
    QTest::newRow("first unreachable, second renews") << false << 0 << QByteArray() << 200 << u"ok"_s << 1;
    QTest::newRow("400 with error: refused, second never asked") << true << 400 << R"({"error":"invalid_grant"})"_ba << 200
                                                                 << u"Accès refusé. Reconnectez-vous puis réessayez."_s << 0;
    QTest::newRow("500 then 404") << true << 500 << QByteArray() << 404 << u"Réponse inattendue du serveur (HTTP 404)."_s << 1;
    QTest::newRow("200 unusable then renews") << true << 200 << R"({"nope":1})"_ba << 200 << u"ok"_s << 1;
    QTest::newRow("first renews") << true << 200 << tokens << 500 << u"ok"_s << 0;
}

void TestClaudeFetch::renewalSequence()
{
    QFETCH(bool, firstReachable);
    QFETCH(int, firstStatus);
    QFETCH(QByteArray, firstBody);
    QFETCH(int, secondStatus);
    QFETCH(QString, message);
    QFETCH(int, secondAsked);

    LocalHttpServer second;
    const QByteArray tokens = R"({"access_token":"tok-new","refresh_token":"ref-new","expires_in":3600})"_ba;
    second.answer("/v1/oauth/token", {secondStatus, secondStatus == 200 ? tokens : QByteArray(), {}, false});
    server->answer("/v1/oauth/token", {firstStatus, firstBody, {}, false});
    server->answer("/api/oauth/usage", {200, usageBody, {}, false});
    const QUrl first = firstReachable ? server->url(u"/v1/oauth/token"_s) : closedPort();
    context.endpoints = {server->url(), server->url(), {first, second.url(u"/v1/oauth/token"_s)}};

    writeCredentialsFile(expiredLogin());
    ClaudeUsageFetch::Inputs inputs = renewing();
    const auto result = fetchAndWait(inputs);
    QCOMPARE(messageOf(result), message);
    QCOMPARE(second.count("/v1/oauth/token"), secondAsked);
    if (message == u"ok") {
        const auto usageRequests = server->requests();
        const auto last = usageRequests.last();
        QCOMPARE(last.path, "/api/oauth/usage"_ba);
        QCOMPARE(last.headers.value("authorization"), "Bearer tok-new"_ba);
        // The token request's body.
        const auto &tokenServer = firstStatus == 200 && firstBody.contains("tok-new") ? *server : second;
        const QList<LocalHttpServer::Request> seen = tokenServer.requests();
        const auto tokenRequest = std::find_if(seen.begin(), seen.end(),
                                               [](const auto &r) { return r.path == "/v1/oauth/token"; });
        QVERIFY(tokenRequest != seen.end());
        const QJsonObject body = QJsonDocument::fromJson(tokenRequest->body).object();
        QCOMPARE(body.value(u"grant_type").toString(), u"refresh_token"_s);
        QCOMPARE(body.value(u"refresh_token").toString(), u"ref-old"_s);
        QCOMPARE(body.value(u"client_id").toString(), QString::fromUtf16(ClaudeUsageFetch::clientId));
        QCOMPARE(tokenRequest->headers.value("content-type"), "application/json"_ba);
    }
}

void TestClaudeFetch::renewalWritesFileBack()
{
    server->answer("/v1/oauth/token", {200, R"({"access_token":"tok-new","refresh_token":"ref-new","expires_in":3600,"refresh_token_expires_in":86400})"_ba, {}, false});
    server->answer("/api/oauth/usage", {200, usageBody, {}, false});
    writeCredentialsFile(expiredLogin());
    QFile::setPermissions(home->path() + u"/.claude/.credentials.json"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);

    ClaudeUsageFetch::Inputs inputs = renewing();
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const auto result = fetchAndWait(inputs);
    QCOMPARE(messageOf(result), u"ok"_s);
    QCOMPARE(result.ownCopy, ClaudeUsageFetch::Result::OwnCopy::Remove);
    QCOMPARE(std::get<ClaudeUsageFetch::Success>(result.outcome).plan, std::optional<QString>(u"pro"_s));

    const QString path = home->path() + u"/.claude/.credentials.json"_s;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject written = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject oauth = written.value(u"claudeAiOauth").toObject();
    QCOMPARE(oauth.value(u"accessToken").toString(), u"tok-new"_s);
    QCOMPARE(oauth.value(u"refreshToken").toString(), u"ref-new"_s);
    QVERIFY(qAbs(oauth.value(u"expiresAt").toInteger() - (before + 3600'000)) < 60'000);
    QVERIFY(qAbs(oauth.value(u"refreshTokenExpiresAt").toInteger() - (before + 86'400'000)) < 60'000);
    QCOMPARE(oauth.value(u"subscriptionType").toString(), u"pro"_s);
    QCOMPARE(oauth.value(u"scopes").toArray().first().toString(), u"user:inference"_s);
    QCOMPARE(written.value(u"keepMe").toObject().value(u"a").toArray().size(), 2);
    QCOMPARE(QFile::permissions(path),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // No temporary file left behind.
    QCOMPARE(QDir(home->path() + u"/.claude"_s).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestClaudeFetch::renewalDefaults()
{
    // Without "expires_in" the token lives 8 hours; without "refresh_token"
    // the old refresh token stays.
    server->answer("/v1/oauth/token", {200, R"({"access_token":"tok-new"})"_ba, {}, false});
    server->answer("/api/oauth/usage", {200, usageBody, {}, false});
    writeCredentialsFile(expiredLogin());
    ClaudeUsageFetch::Inputs inputs = renewing();
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(messageOf(fetchAndWait(inputs)), u"ok"_s);
    QFile file(home->path() + u"/.claude/.credentials.json"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject oauth = QJsonDocument::fromJson(file.readAll()).object().value(u"claudeAiOauth").toObject();
    QCOMPARE(oauth.value(u"refreshToken").toString(), u"ref-old"_s);
    QVERIFY(qAbs(oauth.value(u"expiresAt").toInteger() - (before + 8 * 3600'000)) < 60'000);

    // No refresh token at all: expired, nothing sent.
    writeCredentialsFile(R"({"claudeAiOauth":{"accessToken":"t","expiresAt":1000}})"_ba);
    const int sent = server->requests().size();
    QCOMPARE(messageOf(fetchAndWait(inputs)), u"Jeton Claude Code expiré : relancez Claude Code pour le renouveler."_s);
    QCOMPARE(server->requests().size(), sent);
}

void TestClaudeFetch::renewalWithoutAccountKeepsOwnCopy()
{
    // The login comes from the keychain item, whose account cannot be found:
    // the renewed login goes to our own copy.
    tool->setSecret(expiredLogin());
    server->answer("/v1/oauth/token", {200, R"({"access_token":"tok-new","refresh_token":"ref-new","expires_in":3600})"_ba, {}, false});
    server->answer("/api/oauth/usage", {200, usageBody, {}, false});
    ClaudeUsageFetch::Inputs inputs = renewing();
    const auto result = fetchAndWait(inputs);
    QCOMPARE(messageOf(result), u"ok"_s);
    QCOMPARE(result.ownCopy, ClaudeUsageFetch::Result::OwnCopy::Store);
    const auto own = ClaudeParsers::parseCredentials(result.ownCopyText.toUtf8(), false);
    QVERIFY(own);
    QCOMPARE(own->token, u"tok-new"_s);
    QCOMPARE(own->raw.value(u"keepMe").toObject().value(u"a").toArray().size(), 2);
    for (const QStringList &call : tool->calls())
        QVERIFY2(!call.join(u' ').contains(u"tok-"_s) && !call.join(u' ').contains(u"ref-"_s), qPrintable(call.join(u' ')));

    // The next fetch uses the own copy while it expires later than the item.
    server->answer("/v1/oauth/token", {500, {}, {}, false});
    inputs.ownCopy = result.ownCopyText;
    const auto next = fetchAndWait(inputs);
    QCOMPARE(messageOf(next), u"ok"_s);
    QCOMPARE(server->requests().last().headers.value("authorization"), "Bearer tok-new"_ba);
}

void TestClaudeFetch::renewedTokenBreakingAHeaderIsRefused()
{
    // A token with a line break would be written out, then refused by the
    // header check: it is refused first, and nothing is written anywhere.
    server->answer("/v1/oauth/token", {200, "{\"access_token\":\"tok-new\\r\\nX-Evil: 1\",\"refresh_token\":\"ref-new\"}"_ba, {}, false});
    server->answer("/api/oauth/usage", {200, usageBody, {}, false});
    const QByteArray login = expiredLogin();
    writeCredentialsFile(login);
    tool->setSecret(login);
    tool->setAccount(u"alice"_s);
    ClaudeUsageFetch::Inputs inputs = renewing();
    for (bool fromItem : {true, false}) {
        if (!fromItem)
            tool->removeSecret();
        const auto result = fetchAndWait(inputs);
        QCOMPARE(messageOf(result), u"Réponse inattendue du serveur (HTTP 200)."_s);
        QCOMPARE(result.ownCopy, ClaudeUsageFetch::Result::OwnCopy::Keep);
        QCOMPARE(server->count("/api/oauth/usage"), 0);
        QFile file(home->path() + u"/.claude/.credentials.json"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), login);
        if (fromItem) {
            QCOMPARE(tool->secret(), login);
            for (const QStringList &call : tool->calls())
                QVERIFY(call.first() != u"store");
        }
    }
}

void TestClaudeFetch::renewalWritesThroughALink()
{
    // Claude Code's file is a link into a dotfiles folder: the file it leads
    // to gets the new login, and the link stays a link.
    server->answer("/v1/oauth/token", {200, R"({"access_token":"tok-new","refresh_token":"ref-new"})"_ba, {}, false});
    server->answer("/api/oauth/usage", {200, usageBody, {}, false});
    const QString target = home->path() + u"/dotfiles/claude/credentials.json"_s;
    QDir().mkpath(QFileInfo(target).absolutePath());
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(expiredLogin());
    }
    QDir().mkpath(home->path() + u"/.claude"_s);
    const QString link = home->path() + u"/.claude/.credentials.json"_s;
    QVERIFY(QFile::link(u"../dotfiles/claude/credentials.json"_s, link));
    ClaudeUsageFetch::Inputs inputs = renewing();
    const auto result = fetchAndWait(inputs);
    QCOMPARE(messageOf(result), u"ok"_s);
    QCOMPARE(result.ownCopy, ClaudeUsageFetch::Result::OwnCopy::Remove);
    QVERIFY(QFileInfo(link).isSymLink());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject written = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(written.value(u"claudeAiOauth").toObject().value(u"accessToken").toString(), u"tok-new"_s);
    QCOMPARE(written.value(u"keepMe").toObject().value(u"a").toArray().size(), 2);
    QCOMPARE(QFile::permissions(target) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // The new file was made next to the target, and nothing was left there.
    QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QCOMPARE(QDir(home->path() + u"/.claude"_s).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}
