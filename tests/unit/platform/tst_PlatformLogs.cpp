#include "platform/SystemSounds.h"
#include "platform/WakeWatcher.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <canberra.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The messages logged while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            s_lines.append(message);
        });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    qsizetype count(const QString &part) const
    {
        qsizetype n = 0;
        for (const QString &line : s_lines)
            n += line.contains(part) ? 1 : 0;
        return n;
    }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// What the platform layer logs: each condition once, while it lasts, not
// once per watcher or per attempt; in French where the user may read it.
class tst_PlatformLogs : public QObject
{
    Q_OBJECT

private slots:
    void missingLogindIsSaidOnce()
    {
        const QDBusConnection nowhere =
            QDBusConnection::connectToBus(u"unix:path=/nonexistent/orvo-test-bus"_s, u"nowhere"_s);
        QVERIFY(!nowhere.isConnected());
        LogCapture log;
        std::vector<std::unique_ptr<WakeWatcher>> watchers;
        // Weather, calendar, Claude and Codex each watch for waking.
        for (int i = 0; i < 4; ++i)
            watchers.push_back(std::make_unique<WakeWatcher>(nowhere));
        QCOMPARE(log.count(u"no logind"_s), 1);

        // Found again, then lost again: said again.
        watchers.push_back(std::make_unique<WakeWatcher>(QDBusConnection::sessionBus()));
        watchers.push_back(std::make_unique<WakeWatcher>(nowhere));
        QCOMPARE(log.count(u"no logind"_s), 2);
    }

    // A machine whose default sound device is a card that is not there and
    // no sound server: the alert sounds say so in one French line, and none
    // of ALSA's own English lines reach standard error.
    void alertSoundWithoutDeviceIsOneLine()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        {
            QFile asoundrc(home.filePath(u".asoundrc"_s));
            QVERIFY(asoundrc.open(QIODevice::WriteOnly));
            // A card named in the user's configuration that this machine
            // does not have: ALSA says so on standard error at each open.
            asoundrc.write("pcm.!default { type hw card \"Absente\" }\nctl.!default { type hw card \"Absente\" }\n");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u".config"_s));
        environment.insert(u"PULSE_SERVER"_s, u"unix:"_s + home.filePath(u"no-server"_s));
        environment.insert(u"QT_LOGGING_RULES"_s, u"*.debug=false"_s);
        environment.remove(u"ALSA_CONFIG_PATH"_s);
        environment.remove(u"CANBERRA_DRIVER"_s);
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(ALERT_SOUND_PROBE), {});
        QVERIFY2(probe.waitForFinished(60000), "the probe did not end");
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);

        const QStringList lines = QString::fromUtf8(probe.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1, qPrintable(lines.join(u'\n')));
        QVERIFY2(lines.constFirst().endsWith(u"son « complete » non joué : le thème de sons n'a pas ce son, ou "
                                             u"aucun périphérique de son"_s),
                 qPrintable(lines.constFirst()));
    }

    void soundFailuresInFrench_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("no device") << int(CA_ERROR_NODRIVER) << u"aucun périphérique de son"_s;
        QTest::newRow("no server") << int(CA_ERROR_NOTAVAILABLE) << u"aucun périphérique de son"_s;
        // The sound server or ALSA's device is missing, or the theme lacks
        // the sound: libcanberra says the same for both.
        QTest::newRow("not found") << int(CA_ERROR_NOTFOUND)
                                   << u"le thème de sons n'a pas ce son, ou aucun périphérique de son"_s;
        QTest::newRow("other") << int(CA_ERROR_IO) << u"erreur de lecture (%1)"_s.arg(int(CA_ERROR_IO));
    }
    void soundFailuresInFrench()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        QCOMPARE(SystemSounds::failureText(result), text);
    }
};

QTEST_GUILESS_MAIN(tst_PlatformLogs)
#include "tst_PlatformLogs.moc"
