#include "fakes/ManualClock.h"
#include "fakes/PrivatePulseServer.h"
#include "fakes/TestSettings.h"
#include "services/focus/FocusService.h"
#include "shared/AppSettings.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

// The brown noise of a focus phase plays on the server's default sink and
// stops with the phase.
class TestFocusNoise : public QObject
{
    Q_OBJECT

    PrivatePulseServer m_server;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!PrivatePulseServer::isInstalled())
            QSKIP("pulseaudio is not installed (scripts/debian-packages.txt lists it)");
        QVERIFY(m_server.start());
        m_server.use();
    }
    void cleanupTestCase() { m_server.stop(); }

    void noiseFollowsThePhase()
    {
        ManualClock clock;
        clock.install();
        TestSettings settings;
        settings.setFocusSound(true);
        settings.setFocusSessions(2);
        FocusService focus(settings);

        QVERIFY(m_server.sinkInputNames().isEmpty());
        focus.start(std::nullopt);
        QVERIFY(focus.isNoisePlaying());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.sinkInputNames().size(), 1, 15000);
        // Mixers show Orvo's name and icon and the stream's French title;
        // nothing is left in the environment for programs Orvo starts.
        QCOMPARE(m_server.sinkInputNames(), QStringList{u"Orvo"_s});
        const QString inputs = QString::fromUtf8(m_server.pactl({u"list"_s, u"sink-inputs"_s}));
        QVERIFY2(inputs.contains(u"media.name = \"Bruit de fond\""_s), qPrintable(inputs));
        QVERIFY2(inputs.contains(u"application.icon_name = \"com.orvo.island\""_s), qPrintable(inputs));
        QVERIFY2(!inputs.contains(u"QtmPulseStream"_s), qPrintable(inputs));
        QVERIFY(!qEnvironmentVariableIsSet("PULSE_PROP_OVERRIDE"));
        // What reaches the output is the brown noise at the mixer's volume
        // (0.35 × the generator's level, whose spread is about 0.06).
        const double rms = recordedLevel();
        QVERIFY2(rms > 0.012 && rms < 0.032, qPrintable(QString::number(rms)));
        focus.pause();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.sinkInputNames().size(), 0, 15000);
        focus.resume();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.sinkInputNames().size(), 1, 15000);
        // A break is silent.
        focus.completePhase(false);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.sinkInputNames().size(), 0, 15000);
        focus.stop();
    }

    // No sound server: the noise stays silent and nothing is logged; once a
    // server is there, asking again plays.
    void noServerStaysSilent()
    {
        const QByteArray server = qgetenv("PULSE_SERVER");
        QTemporaryDir nowhere;
        qputenv("PULSE_SERVER", QString(u"unix:"_s + nowhere.filePath(u"none"_s)).toUtf8());
        ManualClock clock;
        clock.install();
        TestSettings settings;
        settings.setFocusSound(true);
        FocusService focus(settings);
        QTest::failOnWarning(QRegularExpression(u"bruit de fond"_s));
        focus.start(std::nullopt);
        QVERIFY(!focus.isNoisePlaying());
        focus.pause();
        qputenv("PULSE_SERVER", server);
        focus.resume();
        QVERIFY(focus.isNoisePlaying());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.sinkInputNames().size(), 1, 15000);
        focus.stop();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.sinkInputNames().size(), 0, 15000);
    }

private:
    // The root mean square of what the default output plays, from its
    // monitor, over the samples that are not silence (a loaded machine may
    // leave gaps), 20,000 of them at least.
    double recordedLevel()
    {
        QProcess recorder;
        recorder.setProcessEnvironment(m_server.environment());
        recorder.start(u"parec"_s, {u"--device=alpha.monitor"_s, u"--raw"_s, u"--format=float32le"_s,
                                    u"--channels=1"_s, u"--latency-msec=50"_s});
        if (!recorder.waitForStarted(10000))
            return -1;
        QByteArray bytes;
        double sum = 0;
        qint64 counted = 0;
        QDeadlineTimer deadline(60000);
        while (counted < 20000 && !deadline.hasExpired()) {
            recorder.waitForReadyRead(1000);
            bytes += recorder.readAllStandardOutput();
            const qsizetype whole = bytes.size() - bytes.size() % qsizetype(sizeof(float));
            for (qsizetype at = 0; at < whole; at += qsizetype(sizeof(float))) {
                float sample;
                std::memcpy(&sample, bytes.constData() + at, sizeof sample);
                if (sample != 0.0f) {
                    sum += double(sample) * double(sample);
                    ++counted;
                }
            }
            bytes.remove(0, whole);
        }
        recorder.kill();
        recorder.waitForFinished(10000);
        return counted >= 20000 ? std::sqrt(sum / double(counted)) : -1;
    }
};

QTEST_MAIN(TestFocusNoise)

#include "tst_FocusNoise.moc"
