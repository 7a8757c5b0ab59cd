#include "shared/SystemNotifier.h"

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace Qt::StringLiterals;

// Runs against python3-dbusmock's notification_daemon on the private
// session bus of this test.
class TestSystemNotifier : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_daemon;
    QString m_log;

    static bool serverPresent()
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.freedesktop.Notifications"_s);
    }

    void startDaemon(const QString &capabilities = {})
    {
        stopDaemon();
        m_log = m_dir.filePath(u"calls-%1.log"_s.arg(QDateTime::currentMSecsSinceEpoch()));
        QStringList arguments = {u"-m"_s, u"dbusmock"_s, u"--template"_s, u"notification_daemon"_s, u"-l"_s, m_log};
        if (!capabilities.isEmpty())
            arguments << u"-p"_s << u"{\"capabilities\": \"%1\"}"_s.arg(capabilities);
        m_daemon = std::make_unique<QProcess>();
        m_daemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon->start(u"/usr/bin/python3"_s, arguments);
        QVERIFY(m_daemon->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(serverPresent(), 10000);
    }

    void stopDaemon()
    {
        if (!m_daemon)
            return;
        m_daemon->terminate();
        m_daemon->waitForFinished();
        m_daemon.reset();
        QTRY_VERIFY(!serverPresent());
    }

    QStringList notifyCalls() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList calls;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const int at = line.indexOf(" Notify ");
            if (at >= 0)
                calls << QString::fromUtf8(line.mid(at + 8));
        }
        return calls;
    }

    static QString call(const QString &title, const QString &body)
    {
        return uR"("Veyra" 0 "" "%1" "%2" [] {"desktop-entry": "com.orvo.island", "suppress-sound": True} -1)"_s.arg(
            title, body);
    }

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus");
        if (!QFile::exists(u"/usr/lib/python3/dist-packages/dbusmock/__init__.py"_s))
            QSKIP("python3-dbusmock is not installed");
    }

    void cleanup() { stopDaemon(); }

    void authorisedWhenAServerIsPresent_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("no server") << false;
        QTest::newRow("server") << true;
    }

    void authorisedWhenAServerIsPresent()
    {
        QFETCH(bool, server);
        if (server)
            startDaemon();
        std::optional<bool> granted;
        QThread *answeredOn = nullptr;
        SystemNotifier::requestAuthorization([&](bool answer) {
            granted = answer;
            answeredOn = QThread::currentThread();
        });
        QVERIFY(!granted);
        QTRY_VERIFY(granted.has_value());
        QCOMPARE(*granted, server);
        QCOMPARE(answeredOn, QThread::currentThread());
    }

    void eachPostIsANewNotification()
    {
        startDaemon();
        SystemNotifier::post(u"Claude · 80 %"_s, u"Réinitialisation à 16:40"_s);
        SystemNotifier::post(u"Claude · 80 %"_s, u"Réinitialisation à 16:40"_s);
        QThread *thread = QThread::create([] { SystemNotifier::post(u"Codex"_s, u"90 % utilisés"_s); });
        thread->start();
        QVERIFY(thread->wait(5000));
        delete thread;

        QTRY_COMPARE(notifyCalls().size(), 3);
        QCOMPARE(notifyCalls(), (QStringList{call(u"Claude · 80 %"_s, u"Réinitialisation à 16:40"_s),
                                             call(u"Claude · 80 %"_s, u"Réinitialisation à 16:40"_s),
                                             call(u"Codex"_s, u"90 % utilisés"_s)}));
    }

    void bodyStaysPlainText_data()
    {
        QTest::addColumn<QString>("capabilities");
        QTest::addColumn<QString>("sent");
        QTest::newRow("server reads markup: escaped") << u"body body-markup"_s << u"a &lt;b&gt; &amp; c"_s;
        QTest::newRow("plain server: as is") << u"body"_s << u"a <b> & c"_s;
    }

    void bodyStaysPlainText()
    {
        QFETCH(QString, capabilities);
        QFETCH(QString, sent);
        startDaemon(capabilities);
        SystemNotifier::post(u"Slack"_s, u"a <b> & c"_s);
        QTRY_COMPARE(notifyCalls(), QStringList{call(u"Slack"_s, sent)});
    }

    void postingWithoutAServerIsHarmless()
    {
        SystemNotifier::post(u"Titre"_s, u"Corps"_s);
        bool done = false;
        SystemNotifier::requestAuthorization([&](bool) { done = true; });
        QTRY_VERIFY(done);
    }
};

QTEST_GUILESS_MAIN(TestSystemNotifier)
#include "tst_SystemNotifier.moc"
