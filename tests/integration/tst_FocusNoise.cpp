#include "fakes/ManualClock.h"
#include "fakes/PrivatePulseServer.h"
#include "fakes/TestSettings.h"
#include "services/focus/FocusService.h"
#include "shared/AppSettings.h"

#include <QStandardPaths>
#include <QTest>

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
        // Mixers show Orvo's name and icon, not Qt's "QtPulseAudio:<pid>";
        // programs Orvo starts do not inherit the override.
        QCOMPARE(m_server.sinkInputNames(), QStringList{u"Orvo"_s});
        QVERIFY(m_server.pactl({u"list"_s, u"sink-inputs"_s}).contains("application.icon_name = \"com.orvo.island\""));
        QVERIFY(!qEnvironmentVariableIsSet("PULSE_PROP_OVERRIDE"));
        focus.pause();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.sinkInputNames().size(), 0, 15000);
        focus.resume();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.sinkInputNames().size(), 1, 15000);
        // A break is silent.
        focus.completePhase(false);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.sinkInputNames().size(), 0, 15000);
        focus.stop();
    }
};

QTEST_MAIN(TestFocusNoise)

#include "tst_FocusNoise.moc"
