#include "TestClaudeRealKeyring.h"

#include "fakes/LocalHttpServer.h"
#include "fakes/ManualClock.h"
#include "fakes/MemorySecretStore.h"
#include "fakes/TestSettings.h"
#include "fakes/usage/UsageTestTools.h"
#include "services/claude/ClaudeCredentialStore.h"
#include "services/claude/ClaudeParsers.h"
#include "services/claude/ClaudeUsageFetch.h"
#include "services/claude/ClaudeUsageService.h"
#include "services/claude/KeyringLock.h"
#include "services/claude/SecretTool.h"
#include "settings/panes/UsagePanePresenter.h"
#include "shared/Keychain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<QTemporaryDir> place;
std::unique_ptr<QProcess> keyringDaemon;

const QString service = u"Claude Code-credentials"_s;

// Runs the real secret-tool directly, as Claude Code would.
QByteArray secretTool(const QStringList &arguments, const QByteArray &input = {}, int *status = nullptr)
{
    QProcess tool;
    tool.start(u"secret-tool"_s, arguments);
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished(30'000);
    if (status)
        *status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return tool.readAllStandardOutput();
}

// Every process's command line at this moment, as one text per process.
QStringList commandLines()
{
    QStringList lines;
    for (const QString &pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        QFile file(u"/proc/"_s + pid + u"/cmdline"_s);
        if (file.open(QIODevice::ReadOnly))
            lines.append(QString::fromUtf8(file.readAll().replace('\0', ' ')));
    }
    return lines;
}

// Stands in for the desktop's prompter (gcr-prompter), which gnome-keyring
// asks through the bus name org.gnome.keyring.SystemPrompter whenever
// something wants the keyring unlocked (recorded with dbus-monitor: a call of
// org.gnome.keyring.internal.Prompter.BeginPrompting on
// /org/gnome/keyring/Prompter). Writes down each call and refuses it, so the
// asker gives up at once.
class PrompterStandIn : public QDBusVirtualObject
{
public:
    QStringList calls;

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        calls.append(message.member());
        connection.send(message.createErrorReply(u"org.freedesktop.DBus.Error.Failed"_s, u"no prompt here"_s));
        return true;
    }
    QString introspect(const QString &) const override { return {}; }
};

const QString secrets = u"org.freedesktop.secrets"_s;
const QString secretsPath = u"/org/freedesktop/secrets"_s;
const QString serviceInterface = u"org.freedesktop.Secret.Service"_s;

QDBusMessage secretCall(const QString &interface, const QString &method, const QVariantList &arguments,
                        const QString &path = secretsPath)
{
    QDBusMessage call = QDBusMessage::createMethodCall(secrets, path, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 30'000);
}

QDBusObjectPath loginCollection()
{
    return secretCall(serviceInterface, u"ReadAlias"_s, {u"default"_s}).arguments().value(0).value<QDBusObjectPath>();
}

bool collectionLocked()
{
    const QDBusMessage reply = secretCall(u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                                          {u"org.freedesktop.Secret.Collection"_s, u"Locked"_s},
                                          loginCollection().path());
    return reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

// Locks the login keyring as the desktop does after a while (no prompt).
void lockKeyring()
{
    secretCall(serviceInterface, u"Lock"_s,
               {QVariant::fromValue(QList<QDBusObjectPath>{loginCollection()})});
}

// Unlocks it with its password, as the login screen does, without a prompt:
// gnome-keyring's own interface for that, the password in a plain session.
bool unlockKeyring()
{
    const QDBusMessage session = secretCall(serviceInterface, u"OpenSession"_s,
                                            {u"plain"_s, QVariant::fromValue(QDBusVariant(QString()))});
    const QDBusObjectPath sessionPath = session.arguments().value(1).value<QDBusObjectPath>();
    QDBusArgument master;
    master.beginStructure();
    master << sessionPath << QByteArray() << QByteArray("test-password") << u"text/plain"_s;
    master.endStructure();
    const QDBusMessage unlocked
        = secretCall(u"org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"_s, u"UnlockWithMasterPassword"_s,
                     {QVariant::fromValue(loginCollection()), QVariant::fromValue(master)});
    return unlocked.type() == QDBusMessage::ReplyMessage;
}

} // namespace

void TestClaudeRealKeyring::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(u"gnome-keyring-daemon"_s).isEmpty(), "gnome-keyring is not installed");
    QVERIFY2(!QStandardPaths::findExecutable(u"secret-tool"_s).isEmpty(), "libsecret-tools is not installed");
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QVERIFY2(!QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.freedesktop.secrets"_s).value(),
             "a Secret Service already answers on this bus: an earlier test started one");
    place = std::make_unique<QTemporaryDir>();

    // A login keyring of its own, created and unlocked with a password on
    // standard input; the daemon's files stay in the temporary folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = place->path() + u'/' + QString::fromLatin1(name);
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(name), folder);
    }
    keyringDaemon = std::make_unique<QProcess>();
    keyringDaemon->setProcessEnvironment(environment);
    keyringDaemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    keyringDaemon->start(u"gnome-keyring-daemon"_s, {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s});
    QVERIFY(keyringDaemon->waitForStarted());
    keyringDaemon->write("test-password");
    keyringDaemon->closeWriteChannel();
    QTRY_VERIFY_WITH_TIMEOUT(
        QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.freedesktop.secrets"_s).value(), 30'000);
}

void TestClaudeRealKeyring::cleanupTestCase()
{
    if (keyringDaemon) {
        keyringDaemon->kill();
        keyringDaemon->waitForFinished();
    }
    keyringDaemon.reset();
    place.reset();
}

void TestClaudeRealKeyring::renewalWritesTheItemBack()
{
    // Claude Code's expired login in its item, and an older file that must
    // stay untouched.
    const qint64 past = QDateTime::currentMSecsSinceEpoch() - 3600'000;
    const QByteArray login = QStringLiteral(
        R"({"claudeAiOauth":{"accessToken":"sk-old-access","refreshToken":"sk-old-refresh","expiresAt":%1,)"
        R"("subscriptionType":"max","scopes":["user:inference","user:profile"]},"mcpOAuth":{"x":1}})")
                                 .arg(past)
                                 .toUtf8();
    int status = -1;
    secretTool({u"store"_s, u"--label="_s + service, u"service"_s, service, u"account"_s, u"claude-user"_s}, login,
               &status);
    QCOMPARE(status, 0);
    QCOMPARE(secretTool({u"lookup"_s, u"service"_s, service}), login);

    // Our children go through a wrapper that writes down their arguments.
    const QString calls = place->path() + u"/calls"_s;
    const QString wrapper = place->path() + u"/secret-tool"_s;
    {
        QFile script(wrapper);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + QFile::encodeName(calls) + "'\nexec secret-tool \"$@\"\n");
    }
    QFile::setPermissions(wrapper, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const auto store = std::make_shared<ClaudeCredentialStore>(std::make_shared<SecretTool>(wrapper),
                                                               place->path() + u"/HOME"_s);

    LocalHttpServer server;
    server.answer("/v1/oauth/token",
                  {200, R"({"access_token":"sk-new-access","refresh_token":"sk-new-refresh","expires_in":28800})"_ba,
                   {}, false});
    server.answer("/api/oauth/usage", {200, R"({"five_hour":{"utilization":12},"seven_day":{"utilization":3}})"_ba, {}, false});
    const ClaudeUsageFetch::Context context{{server.url(), server.url(), {server.url(u"/v1/oauth/token"_s)}}, store};

    // While the renewal runs, every process's command line is looked at.
    const QStringList secrets = {u"sk-old-access"_s, u"sk-old-refresh"_s, u"sk-new-access"_s, u"sk-new-refresh"_s};
    QStringList leaks;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (const QString &line : commandLines()) {
            for (const QString &secret : secrets) {
                if (line.contains(secret))
                    leaks.append(line);
            }
        }
    });
    watch.start(2);

    ClaudeUsageFetch::Inputs inputs;
    inputs.source = SettingsEnums::ClaudeSource::ClaudeCode;
    inputs.autoRefresh = true;
    const auto result = waitForFetch<ClaudeUsageFetch::Result>(
        [inputs, context](QObject *owner, ClaudeUsageFetch::Done done) {
            ClaudeUsageFetch::fetch(inputs, context, owner, done);
        });
    watch.stop();

    if (const auto *error = std::get_if<ClaudeError>(&result.outcome))
        QFAIL(qPrintable(error->message()));
    QCOMPARE(server.requests().last().headers.value("authorization"), "Bearer sk-new-access"_ba);
    // Written back and verified: our own copy goes.
    QCOMPARE(result.ownCopy, ClaudeUsageFetch::Result::OwnCopy::Remove);

    // Claude Code's item, read as Claude Code reads it, holds the new tokens
    // and every other field; it is still one item under the same account.
    const QJsonObject item = QJsonDocument::fromJson(secretTool({u"lookup"_s, u"service"_s, service})).object();
    const QJsonObject oauth = item.value(u"claudeAiOauth").toObject();
    QCOMPARE(oauth.value(u"accessToken").toString(), u"sk-new-access"_s);
    QCOMPARE(oauth.value(u"refreshToken").toString(), u"sk-new-refresh"_s);
    QVERIFY(oauth.value(u"expiresAt").toInteger() > QDateTime::currentMSecsSinceEpoch() + 7 * 3600'000);
    QCOMPARE(oauth.value(u"subscriptionType").toString(), u"max"_s);
    QCOMPARE(oauth.value(u"scopes").toArray().size(), 2);
    QCOMPARE(item.value(u"mcpOAuth").toObject().value(u"x").toInt(), 1);
    QCOMPARE(store->account(), std::optional<QString>(u"claude-user"_s));
    QProcess search;
    search.start(u"secret-tool"_s, {u"search"_s, u"--all"_s, u"service"_s, service});
    QVERIFY(search.waitForFinished(30'000));
    QCOMPARE(search.readAllStandardOutput().count("[/"), 1);

    // No secret on any command line: not in our children's arguments, not in
    // any process seen while the renewal ran.
    QFile written(calls);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray arguments = written.readAll();
    QVERIFY(arguments.contains("store --label=Claude Code-credentials -- service Claude Code-credentials account claude-user"));
    for (const QString &secret : secrets)
        QVERIFY2(!arguments.contains(secret.toUtf8()), arguments.constData());
    QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(u'\n')));
    QVERIFY(!QFile::exists(store->filePath()));
}

void TestClaudeRealKeyring::lockedKeyringNeverPrompts()
{
    // Claude Code's valid login in its item; no file.
    const qint64 future = QDateTime::currentMSecsSinceEpoch() + 24 * 3600'000;
    const QByteArray login
        = QStringLiteral(R"({"claudeAiOauth":{"accessToken":"sk-locked-access","expiresAt":%1}})").arg(future).toUtf8();
    int status = -1;
    secretTool({u"store"_s, u"--label="_s + service, u"service"_s, service, u"account"_s, u"claude-user"_s}, login,
               &status);
    QCOMPARE(status, 0);
    const QString home = place->path() + u"/LOCKED-HOME"_s;
    QDir().mkpath(home);

    // Every prompt the keyring raises lands here.
    PrompterStandIn prompter;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.registerVirtualObject(u"/org/gnome/keyring/Prompter"_s, &prompter, QDBusConnection::SubPath));
    QVERIFY(bus.registerService(u"org.gnome.keyring.SystemPrompter"_s));
    const auto cleanup = qScopeGuard([&bus] {
        bus.unregisterService(u"org.gnome.keyring.SystemPrompter"_s);
        bus.unregisterObject(u"/org/gnome/keyring/Prompter"_s, QDBusConnection::UnregisterTree);
    });

    lockKeyring();
    QVERIFY(collectionLocked());

    LocalHttpServer server;
    server.answer("/api/oauth/usage", {200, R"({"five_hour":{"utilization":37},"seven_day":{"utilization":4}})"_ba, {}, false});
    ManualClock clock;
    clock.install();
    // The program's own keychain stays in memory: only Claude Code's login is in the locked keyring.
    const auto ownKeychain = std::make_shared<Keychain>(std::make_shared<MemorySecretStore>());
    TestSettings settings;
    settings.setClaudeSource(SettingsEnums::ClaudeSource::ClaudeCode);
    settings.setClaudeRefreshMinutes(1);
    const auto store = std::make_shared<ClaudeCredentialStore>(std::make_shared<SecretTool>(), home);
    ClaudeUsageService claude(settings,
                              {{server.url(), server.url(), {}}, store, std::make_shared<SecretServiceLock>(), ownKeychain});
    const QString locked = u"Trousseau verrouillé : déverrouillez-le pour lire la connexion de Claude Code."_s;
    const auto settled = [&] {
        clock.runPosted();
        return !claude.core().inFlight();
    };

    // Ten minutes of refreshes, one a minute, each one read through to its end.
    claude.start();
    for (int minute = 0; minute <= 10; ++minute) {
        if (minute > 0) {
            clock.advance(std::chrono::minutes(1));
            QVERIFY(claude.core().inFlight());
        }
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 30'000);
        QCOMPARE(claude.status(), ClaudeStatus::failed(locked));
    }
    QVERIFY2(prompter.calls.isEmpty(), qPrintable(prompter.calls.join(u", "_s)));
    QCOMPARE(server.requests().size(), 0);
    QVERIFY(collectionLocked());
    // The pane says so, in its connection row.
    const QVariantMap row = UsagePanePresenter::connection(claude.status());
    QCOMPARE(row.value(u"failed"_s).toBool(), true);
    QCOMPARE(row.value(u"text"_s).toString(), locked);
    // Detection: the item is there, locked or not.
    claude.detectClaudeCode();
    QTRY_VERIFY_WITH_TIMEOUT((clock.runPosted(), claude.claudeCodeDetected()), 30'000);

    // Unlocked at the desktop: the usage comes back without waiting for the
    // next refresh.
    QVERIFY(unlockKeyring());
    QTRY_VERIFY_WITH_TIMEOUT((clock.runPosted(), claude.usage().has_value()), 30'000);
    QCOMPARE(claude.usage()->fiveHour->utilization, 37.0);
    QCOMPARE(claude.status(), ClaudeStatus::ok());
    QCOMPARE(server.requests().last().headers.value("authorization"), "Bearer sk-locked-access"_ba);
    QVERIFY(prompter.calls.isEmpty());

    // The stand-in does hear prompts: `lookup` on the locked keyring raises one.
    // (Started without blocking: the stand-in answers on this thread.)
    lockKeyring();
    QProcess lookup;
    lookup.start(u"secret-tool"_s, {u"lookup"_s, u"service"_s, service});
    QTRY_VERIFY_WITH_TIMEOUT(prompter.calls.contains(u"BeginPrompting"_s), 30'000);
    QTRY_COMPARE_WITH_TIMEOUT(lookup.state(), QProcess::NotRunning, 30'000);
    QCOMPARE(lookup.exitCode(), 1);
    QVERIFY(lookup.readAllStandardOutput().isEmpty());
    QVERIFY(unlockKeyring());
}
