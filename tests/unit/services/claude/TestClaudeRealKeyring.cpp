#include "TestClaudeRealKeyring.h"

#include "fakes/LocalHttpServer.h"
#include "fakes/usage/UsageTestTools.h"
#include "services/claude/ClaudeCredentialStore.h"
#include "services/claude/ClaudeParsers.h"
#include "services/claude/ClaudeUsageFetch.h"
#include "services/claude/SecretTool.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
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
ClaudeUsageFetch::Endpoints usualEndpoints;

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

} // namespace

void TestClaudeRealKeyring::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(u"gnome-keyring-daemon"_s).isEmpty(), "gnome-keyring is not installed");
    QVERIFY2(!QStandardPaths::findExecutable(u"secret-tool"_s).isEmpty(), "libsecret-tools is not installed");
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QVERIFY2(!QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.freedesktop.secrets"_s).value(),
             "a Secret Service already answers on this bus: an earlier test started one");
    place = std::make_unique<QTemporaryDir>();
    usualEndpoints = ClaudeUsageFetch::endpoints();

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
    SecretTool::setProgram(u"secret-tool"_s);
    SecretTool::setKeyringProbe({});
    ClaudeCredentialStore::setHomeFolder({});
    ClaudeUsageFetch::setEndpoints(usualEndpoints);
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
    SecretTool::setProgram(wrapper);
    SecretTool::setKeyringProbe({});
    ClaudeCredentialStore::setHomeFolder(place->path() + u"/HOME"_s);

    LocalHttpServer server;
    server.answer("/v1/oauth/token",
                  {200, R"({"access_token":"sk-new-access","refresh_token":"sk-new-refresh","expires_in":28800})"_ba,
                   {}, false});
    server.answer("/api/oauth/usage", {200, R"({"five_hour":{"utilization":12},"seven_day":{"utilization":3}})"_ba, {}, false});
    ClaudeUsageFetch::setEndpoints({server.url(), server.url(), {server.url(u"/v1/oauth/token"_s)}});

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
        [inputs](QObject *owner, ClaudeUsageFetch::Done done) { ClaudeUsageFetch::fetch(inputs, owner, done); });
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
    QCOMPARE(ClaudeCredentialStore::account(), std::optional<QString>(u"claude-user"_s));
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
    QVERIFY(!QFile::exists(ClaudeCredentialStore::filePath()));
}
