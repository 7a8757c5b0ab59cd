#include "TestClaudeCredentials.h"

#include "fakes/usage/FakeSecretTool.h"
#include "services/claude/ClaudeCredentialStore.h"
#include "services/claude/ClaudeParsers.h"
#include "services/claude/SecretTool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<QTemporaryDir> home;
std::unique_ptr<FakeSecretTool> tool;
std::shared_ptr<ClaudeCredentialStore> store;
using Presence = ClaudeCredentialStore::Presence;
using Keyring = ClaudeCredentialStore::Keyring;

bool found()
{
    return store->exists() == Presence::Found;
}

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
    store = tool->store(home->path());
}

void TestClaudeCredentials::cleanup()
{
    store.reset();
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
    QTest::newRow("flooding tool: stopped, the file") << u"flooding"_s << u"from-file"_s << true;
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
    else if (item == u"flooding")
        tool->setFlooding(true);
    else if (item == u"no tool")
        store = std::make_shared<ClaudeCredentialStore>(
            std::make_shared<SecretTool>(home->path() + u"/missing-secret-tool"_s), home->path());

    const auto credentials = store->readClaudeCode().credentials;
    QCOMPARE(credentials.has_value(), !token.isEmpty());
    if (credentials) {
        QCOMPARE(credentials->token, token);
        QCOMPARE(credentials->fromFile, fromFile);
    }
}

void TestClaudeCredentials::existence()
{
    QCOMPARE(store->exists(), Presence::Missing);
    writeFile({}); // even an empty file counts
    QVERIFY(found());
    QFile::remove(store->filePath());
    tool->setSecret(login(u"x"_s));
    QVERIFY(found());
    // Existence never puts the secret on a command line, never asks for it
    // (no lookup, which may bring up an unlock prompt) and holds in a locked
    // keyring.
    for (const QStringList &call : tool->calls()) {
        QVERIFY(!call.join(u' ').contains(u"x\""_s));
        QCOMPARE(call.first(), u"search"_s);
    }
    tool->setLocked(true);
    QVERIFY(found());
    tool->setLocked(false);
    // Without a Secret Service on the bus, secret-tool is not started and the
    // file decides.
    const qsizetype callsBefore = tool->calls().size();
    store = tool->store(home->path(), false);
    QCOMPARE(store->exists(), Presence::Missing);
    writeFile({});
    QVERIFY(found());
    QCOMPARE(store->readClaudeCode().credentials, std::nullopt);
    QCOMPARE(tool->calls().size(), callsBefore);
    // A keyring that does not answer in time tells nothing: not "missing".
    store = tool->store(home->path());
    QFile::remove(store->filePath());
    tool->setStuck(true);
    QCOMPARE(store->exists(), Presence::Unknown);
    writeFile({});
    QVERIFY(found());
    QFile::remove(store->filePath());
    store = std::make_shared<ClaudeCredentialStore>(std::make_shared<SecretTool>(home->path() + u"/missing"_s),
                                                    home->path());
    QCOMPARE(store->exists(), Presence::Missing);
}

void TestClaudeCredentials::fileThatIsNoRegularFile()
{
    // A FIFO at the file's place: nothing waits on it (no one will ever
    // write to it); it counts as present but holds no login.
    QDir().mkpath(home->path() + u"/.claude"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(store->filePath()).constData(), 0600), 0);
    QVERIFY(!store->readClaudeCode().credentials);
    QVERIFY(found());
    QFile::remove(store->filePath());
    // A link to a regular file is followed for reading.
    QDir().mkpath(home->path() + u"/elsewhere"_s);
    QFile target(home->path() + u"/elsewhere/login.json"_s);
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write(login(u"linked"_s));
    target.close();
    QVERIFY(QFile::link(target.fileName(), store->filePath()));
    QCOMPARE(store->readClaudeCode().credentials->token, u"linked"_s);
    // A link to a device is not read.
    QFile::remove(store->filePath());
    QVERIFY(QFile::link(u"/dev/zero"_s, store->filePath()));
    QVERIFY(!store->readClaudeCode().credentials);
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
    QVERIFY(store->writeBack(renewed, false));
    QCOMPARE(QJsonDocument::fromJson(tool->secret()).object(), renewed);
    bool stored = false;
    for (const QStringList &call : tool->calls()) {
        QVERIFY2(!call.join(u' ').contains(u"secret-"_s), qPrintable(call.join(u' ')));
        if (call.first() == u"store") {
            stored = true;
            QCOMPARE(call.mid(2), (QStringList{u"--"_s, u"service"_s, u"Claude Code-credentials"_s, u"account"_s, u"alice"_s}));
        }
    }
    QVERIFY(stored);
}

void TestClaudeCredentials::keychainWriteBackWithoutAccount()
{
    tool->setSecret(login(u"old"_s));
    const QJsonObject renewed = QJsonDocument::fromJson(R"({"claudeAiOauth":{"accessToken":"new"}})"_ba).object();
    QVERIFY(!store->writeBack(renewed, false));
    QCOMPARE(store->readClaudeCode().credentials->token, u"old"_s);
}

void TestClaudeCredentials::accountFromWhatTheToolPrints()
{
    tool->setSecret(login(u"old"_s));
    tool->setAccount(u"bob"_s);
    QCOMPARE(store->account(), std::optional<QString>(u"bob"_s));
    // Locked: the tool complains on the same channel; the account is still read.
    tool->setLocked(true);
    QCOMPARE(store->account(), std::optional<QString>(u"bob"_s));
    tool->setLocked(false);
    // An account that looks like an option stays a value.
    tool->setAccount(u"--label=x"_s);
    QCOMPARE(store->account(), std::optional<QString>(u"--label=x"_s));
    const QJsonObject renewed = QJsonDocument::fromJson(R"({"claudeAiOauth":{"accessToken":"new"}})"_ba).object();
    QVERIFY(store->writeBack(renewed, false));
    QCOMPARE(store->readClaudeCode().credentials->token, u"new"_s);
    tool->setAccount(u"bob\r"_s);
    QVERIFY(!store->account());
    // A tool that never stops printing is stopped, and what it printed is
    // kept within bounds and not taken for an answer.
    tool->setFlooding(true);
    QVERIFY(!store->account());
    const SecretTool::Run flood = tool->tool()->run({u"search"_s}, {}, SecretTool::Keep::Errors);
    QVERIFY(flood.timedOut);
    QVERIFY(flood.kept.size() <= SecretTool::maxKeptBytes);
    tool->setFlooding(false);
    tool->removeSecret();
    QVERIFY(!store->account());
}

namespace {

// One command's channels in the recording: the lines after "stdout…:" and
// after "stderr:", up to the next empty line.
struct Recorded {
    QStringList out;
    QStringList err;
};

Recorded recorded(const QString &command)
{
    QFile file(QDir::cleanPath(QStringLiteral(ORVO_TEST_DATA "/../../../../fakes/usage/recorded-secret-tool.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    Recorded found;
    const qsizetype start = lines.indexOf(u"$ "_s + command);
    QStringList *into = nullptr;
    for (qsizetype i = start + 1; start >= 0 && i < lines.size() && !lines[i].isEmpty(); ++i) {
        if (lines[i].startsWith(u"stdout"_s))
            into = &found.out;
        else if (lines[i] == u"stderr:")
            into = &found.err;
        else if (into)
            into->append(lines[i]);
    }
    return found;
}

Recorded runFake(const QStringList &arguments)
{
    QProcess process;
    process.start(tool->program(), arguments);
    process.waitForFinished(10'000);
    const auto split = [](const QByteArray &bytes) {
        QStringList lines = QString::fromUtf8(bytes).split(u'\n');
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    };
    return {split(process.readAllStandardOutput()), split(process.readAllStandardError())};
}

} // namespace

void TestClaudeCredentials::fakeAnswersLikeTheRecording()
{
    tool->setSecret(R"({"claudeAiOauth":{"accessToken":"a1"}})"_ba);
    tool->setAccount(u"me"_s);
    const QString service = u"\"Claude Code-credentials\""_s;
    const Recorded search = recorded(u"secret-tool search service "_s + service);
    QVERIFY(!search.out.isEmpty() && !search.err.isEmpty());
    const Recorded fakeSearch = runFake({u"search"_s, u"service"_s, u"Claude Code-credentials"_s});
    QCOMPARE(fakeSearch.out, search.out);
    // The attributes come in the keyring's hash order.
    QCOMPARE(QSet<QString>(fakeSearch.err.cbegin(), fakeSearch.err.cend()),
             QSet<QString>(search.err.cbegin(), search.err.cend()));
    const Recorded lookup = recorded(u"secret-tool lookup service "_s + service);
    QCOMPARE(runFake({u"lookup"_s, u"service"_s, u"Claude Code-credentials"_s}).out, lookup.out);

    // Locked: the same lines but the secret's and the dates, and `lookup`
    // fails without a word (having asked for the prompt).
    tool->setLocked(true);
    const auto undated = [](QStringList lines) {
        lines.removeIf([](const QString &line) { return line.startsWith(u"created") || line.startsWith(u"modified"); });
        return lines;
    };
    const Recorded lockedSearch = recorded(u"secret-tool search service "_s + service + u" (locked)"_s);
    QVERIFY(!lockedSearch.out.isEmpty() && !lockedSearch.err.isEmpty());
    const Recorded fakeLocked = runFake({u"search"_s, u"service"_s, u"Claude Code-credentials"_s});
    QCOMPARE(undated(fakeLocked.out), undated(lockedSearch.out));
    QCOMPARE(fakeLocked.err.first(), lockedSearch.err.first());
    QCOMPARE(QSet<QString>(fakeLocked.err.cbegin(), fakeLocked.err.cend()),
             QSet<QString>(lockedSearch.err.cbegin(), lockedSearch.err.cend()));
    QCOMPARE(tool->prompts(), 0);
    QProcess lookupLocked;
    lookupLocked.start(tool->program(), {u"lookup"_s, u"service"_s, u"Claude Code-credentials"_s});
    QVERIFY(lookupLocked.waitForFinished(10'000));
    QCOMPARE(lookupLocked.exitCode(), 1);
    QVERIFY(lookupLocked.readAll().isEmpty());
    QCOMPARE(tool->prompts(), 1);
    tool->setLocked(false);

    tool->removeSecret();
    const Recorded none = runFake({u"search"_s, u"service"_s, u"none"_s});
    QVERIFY(none.out.isEmpty() && none.err.isEmpty());
}

void TestClaudeCredentials::lockedKeyringNeverPrompts_data()
{
    QTest::addColumn<bool>("fileLogin");
    QTest::newRow("the file has a login: it serves") << true;
    QTest::newRow("no file: the keyring is said to be locked") << false;
}

void TestClaudeCredentials::lockedKeyringNeverPrompts()
{
    QFETCH(bool, fileLogin);
    tool->setSecret(login(u"from-item"_s));
    tool->setAccount(u"me"_s);
    if (fileLogin)
        writeFile(login(u"from-file"_s));
    tool->setLocked(true);
    const ClaudeCredentialStore::Reading reading = store->readClaudeCode();
    QCOMPARE(reading.keyring, Keyring::Locked);
    QCOMPARE(reading.credentials.has_value(), fileLogin);
    if (fileLogin)
        QCOMPARE(reading.credentials->token, u"from-file"_s);
    // Nor do the other calls, a write-back included.
    QVERIFY(found());
    QCOMPARE(store->account(), std::optional<QString>(u"me"_s));
    QVERIFY(!store->writeBack(QJsonDocument::fromJson(login(u"new"_s)).object(), false));
    QCOMPARE(tool->prompts(), 0);
    for (const QStringList &call : tool->calls())
        QCOMPARE(call.first(), u"search"_s);

    // Unlocked: the item again.
    tool->setLocked(false);
    QCOMPARE(store->readClaudeCode().credentials->token, u"from-item"_s);
}

void TestClaudeCredentials::slowKeyringKeepsTheLastLogin()
{
    tool->setSecret(login(u"from-item"_s));
    QCOMPARE(store->readClaudeCode().credentials->token, u"from-item"_s);
    // The keyring stops answering: the login it gave last, not "none".
    tool->setStuck(true);
    const ClaudeCredentialStore::Reading slow = store->readClaudeCode();
    QCOMPARE(slow.keyring, Keyring::Slow);
    QCOMPARE(slow.credentials->token, u"from-item"_s);
    QCOMPARE(slow.credentials->fromFile, false);
    // A store that never heard the keyring answer has nothing to give but the file.
    const auto fresh = tool->store(home->path());
    QCOMPARE(fresh->readClaudeCode().credentials, std::nullopt);
    QCOMPARE(fresh->readClaudeCode().keyring, Keyring::Slow);
}
