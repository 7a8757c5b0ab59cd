#include "TestClaudeCredentials.h"

#include "fakes/usage/FakeSecretTool.h"
#include "services/claude/ClaudeCredentialStore.h"
#include "services/claude/ClaudeParsers.h"
#include "services/claude/SecretTool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<QTemporaryDir> home;
std::unique_ptr<FakeSecretTool> tool;

void writeFile(const QByteArray &json)
{
    QDir().mkpath(home->path() + u"/.claude"_s);
    QFile file(home->path() + u"/.claude/.credentials.json"_s);
    file.open(QIODevice::WriteOnly);
    file.write(json);
}

QByteArray login(const QString &token, qint64 expiresAt = 0)
{
    if (expiresAt == 0)
        return QStringLiteral(R"({"claudeAiOauth":{"accessToken":"%1"}})").arg(token).toUtf8();
    return QStringLiteral(R"({"claudeAiOauth":{"accessToken":"%1","expiresAt":%2}})").arg(token).arg(expiresAt).toUtf8();
}

} // namespace

void TestClaudeCredentials::init()
{
    home = std::make_unique<QTemporaryDir>();
    tool = std::make_unique<FakeSecretTool>();
    tool->install();
    ClaudeCredentialStore::setHomeFolder(home->path());
}

void TestClaudeCredentials::cleanup()
{
    FakeSecretTool::uninstall();
    ClaudeCredentialStore::setHomeFolder({});
    tool.reset();
    home.reset();
}

void TestClaudeCredentials::itemFirstThenFile_data()
{
    QTest::addColumn<QString>("item");   // "valid", "absent", "invalid", "stuck", "no tool"
    QTest::addColumn<QString>("token");  // empty: no login
    QTest::addColumn<bool>("fromFile");

    QTest::newRow("item found wins over the file") << u"valid"_s << u"from-item"_s << false;
    QTest::newRow("item absent: the file") << u"absent"_s << u"from-file"_s << true;
    QTest::newRow("item not JSON: no login, file unread") << u"invalid"_s << QString() << false;
    QTest::newRow("stuck tool: stopped, the file") << u"stuck"_s << u"from-file"_s << true;
    QTest::newRow("no secret-tool: the file") << u"no tool"_s << u"from-file"_s << true;
}

void TestClaudeCredentials::itemFirstThenFile()
{
    QFETCH(QString, item);
    QFETCH(QString, token);
    QFETCH(bool, fromFile);

    writeFile(login(u"from-file"_s));
    if (item == u"valid")
        tool->setSecret(login(u"from-item"_s));
    else if (item == u"invalid")
        tool->setSecret("this is not json"_ba);
    else if (item == u"stuck")
        tool->setStuck(true);
    else if (item == u"no tool")
        SecretTool::setProgram(home->path() + u"/missing-secret-tool"_s);

    const auto credentials = ClaudeCredentialStore::readClaudeCode();
    QCOMPARE(credentials.has_value(), !token.isEmpty());
    if (credentials) {
        QCOMPARE(credentials->token, token);
        QCOMPARE(credentials->fromFile, fromFile);
    }
}

void TestClaudeCredentials::existence()
{
    QVERIFY(!ClaudeCredentialStore::exists());
    writeFile({}); // even an empty file counts
    QVERIFY(ClaudeCredentialStore::exists());
    QFile::remove(ClaudeCredentialStore::filePath());
    tool->setSecret(login(u"x"_s));
    QVERIFY(ClaudeCredentialStore::exists());
    // Existence never reads the secret into a command line or the output.
    for (const QString &call : tool->calls())
        QVERIFY(!call.contains(u"x\""_s));
    tool->setStuck(true);
    QVERIFY(!ClaudeCredentialStore::exists());
    SecretTool::setProgram(home->path() + u"/missing"_s);
    QVERIFY(!ClaudeCredentialStore::exists());
}

void TestClaudeCredentials::bestOfLoginAndOwnCopy()
{
    const auto code = ClaudeParsers::parseCredentials(login(u"code"_s, 2000), false);
    const QString laterOwn = QString::fromUtf8(login(u"own"_s, 3000));
    const QString earlierOwn = QString::fromUtf8(login(u"own"_s, 1000));
    QCOMPARE(ClaudeCredentialStore::best(code, laterOwn)->token, u"own"_s);
    QCOMPARE(ClaudeCredentialStore::best(code, earlierOwn)->token, u"code"_s);
    QCOMPARE(ClaudeCredentialStore::best(code, QString::fromUtf8(login(u"own"_s, 2000)))->token, u"code"_s);
    const auto noExpiry = ClaudeParsers::parseCredentials(login(u"code"_s), false);
    QCOMPARE(ClaudeCredentialStore::best(noExpiry, QString::fromUtf8(login(u"own"_s)))->token, u"code"_s);
    QCOMPARE(ClaudeCredentialStore::best(std::nullopt, laterOwn)->token, u"own"_s);
    QCOMPARE(ClaudeCredentialStore::best(code, u"garbage"_s)->token, u"code"_s);
    QVERIFY(!ClaudeCredentialStore::best(std::nullopt, std::nullopt));
}

void TestClaudeCredentials::keychainWriteBackVerified()
{
    tool->setSecret(login(u"old"_s));
    tool->setAccount(u"alice"_s);
    const QJsonObject renewed = QJsonDocument::fromJson(
        R"({"claudeAiOauth":{"accessToken":"secret-new","refreshToken":"secret-ref"},"extra":true})"_ba).object();
    QVERIFY(ClaudeCredentialStore::writeBack(renewed, false));
    QCOMPARE(QJsonDocument::fromJson(tool->secret()).object(), renewed);
    bool stored = false;
    for (const QString &call : tool->calls()) {
        QVERIFY2(!call.contains(u"secret-"_s), qPrintable(call));
        if (call.startsWith(u"store"_s)) {
            stored = true;
            QVERIFY(call.contains(u"service Claude Code-credentials account alice"_s));
        }
    }
    QVERIFY(stored);
}

void TestClaudeCredentials::keychainWriteBackWithoutAccount()
{
    tool->setSecret(login(u"old"_s));
    const QJsonObject renewed = QJsonDocument::fromJson(R"({"claudeAiOauth":{"accessToken":"new"}})"_ba).object();
    QVERIFY(!ClaudeCredentialStore::writeBack(renewed, false));
    QCOMPARE(ClaudeCredentialStore::readClaudeCode()->token, u"old"_s);
}

void TestClaudeCredentials::accountWithLineBreakIsNoAccount()
{
    tool->setSecret(login(u"old"_s));
    tool->setAccount(u"bob"_s);
    QCOMPARE(ClaudeCredentialStore::account(), std::optional<QString>(u"bob"_s));
    tool->setAccount(u"bob\r"_s);
    QVERIFY(!ClaudeCredentialStore::account());
}
