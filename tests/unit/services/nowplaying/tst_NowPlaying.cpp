// Now playing: the helper's lines, the bridge against scripted children, and
// the service's rules on a manual clock with a fake bridge.

#include "fakes/FakeMediaRemoteBridge.h"
#include "fakes/FakeScriptingMusicProvider.h"
#include "fakes/LocalHttpServer.h"
#include "fakes/ManualClock.h"
#include "fakes/TestMain.h"

#include "app/AppDelegate.h"
#include "fakes/TestSettings.h"
#include "island/pages/MusicPagePresenter.h"
#include "services/Services.h"
#include "services/nowplaying/BridgeLineDecoder.h"
#include "services/nowplaying/DesktopEntryLauncher.h"
#include "services/nowplaying/NowPlayingService.h"
#include "mpris/TrackText.h"
#include "shared/AppSettings.h"
#include "shared/EventBus.h"
#include "shared/Log.h"
#include "design/Symbol.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

class TestMediaRemoteLines : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("state with numbers") << QByteArray(R"({"type":"state","playing":true,"title":"T","duration":200,"elapsed":83.25})") << true;
        QTest::newRow("only type and playing") << QByteArray(R"({"type":"state","playing":false})") << true;
        QTest::newRow("null counts as absent") << QByteArray(R"({"type":"state","title":null})") << true;
        QTest::newRow("unknown keys ignored") << QByteArray(R"({"type":"ready","other":[1]})") << true;
        QTest::newRow("duration as a string") << QByteArray(R"({"type":"state","duration":"200"})") << false;
        QTest::newRow("playing as a number") << QByteArray(R"({"type":"state","playing":1})") << false;
        QTest::newRow("no type") << QByteArray(R"({"title":"T"})") << false;
        QTest::newRow("type not a string") << QByteArray(R"({"type":3})") << false;
        QTest::newRow("not JSON") << QByteArray("state title") << false;
        QTest::newRow("an array") << QByteArray("[1,2]") << false;
    }

    void decode()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, accepted);
        QCOMPARE(MediaRemotePayload::decode(line).has_value(), accepted);
    }

    void cutting()
    {
        QByteArray buffer;
        QVERIFY(BridgeLineDecoder::cut(buffer, R"({"type":"state","ti)").isEmpty()); // split line waits
        auto payloads = BridgeLineDecoder::cut(buffer, "tle\":\"Un\"}\n\nnot json\n{\"type\":\"state\",\"title\":\"Deux\"}\n{\"type\"");
        QCOMPARE(payloads.size(), 2); // two lines in one read; the bad one dropped
        QCOMPARE(payloads.at(0).title, std::optional(QStringLiteral("Un")));
        QCOMPARE(payloads.at(1).title, std::optional(QStringLiteral("Deux")));
        QCOMPARE(buffer, QByteArray("{\"type\""));
    }

    void numberTexts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("line");
        QTest::newRow("fraction") << 83.25 << QStringLiteral("seek 83.250");
        QTest::newRow("zero") << 0.0 << QStringLiteral("seek 0.000");
        QTest::newRow("negative") << -4.0 << QStringLiteral("seek 0.000");
        QTest::newRow("NaN") << qQNaN() << QStringLiteral("seek 0.000");
    }

    void numberTexts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, line);
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::French));
        std::setlocale(LC_ALL, "fr_FR.UTF-8");
        QCOMPARE(MediaRemoteBridge::seekLine(seconds), line);
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(before);
        QCOMPARE(MediaRemoteBridge::commandLine(MediaRemoteBridge::Command::TogglePlayPause), QStringLiteral("cmd 2"));
        QCOMPARE(MediaRemoteBridge::commandLine(MediaRemoteBridge::Command::NextTrack), QStringLiteral("cmd 4"));
        QCOMPARE(MediaRemoteBridge::commandLine(MediaRemoteBridge::Command::PreviousTrack), QStringLiteral("cmd 5"));
    }
};

// The bridge against scripted children: /bin/sh runs a script in place of
// perl and its launcher. Relaunch delays are on the manual clock.
class TestMediaRemoteBridge : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    MediaRemoteBridge::Locations script(const QByteArray &body)
    {
        QFile file(m_dir.filePath(QStringLiteral("child.sh")));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(body);
        file.close();
        QFile library(m_dir.filePath(QStringLiteral("libtavric.so")));
        library.open(QIODevice::WriteOnly);
        library.close();
        return {QStringLiteral("/bin/sh"), file.fileName(), library.fileName()};
    }

private slots:
    void linesArriveInOrder()
    {
        MediaRemoteBridge bridge(script(R"(printf '{"type":"ready"}\n{"type":"state","ti'; sleep 0.2; printf 'tle":"Un"}\nbad\n{"type":"state","title":"Deux"}\n'; cat)"));
        QStringList titles;
        QVERIFY(bridge.start([&](const MediaRemotePayload &p) { titles.append(p.title.value_or(p.type)); }, [] {}));
        QTRY_COMPARE_WITH_TIMEOUT(titles, (QStringList{QStringLiteral("ready"), QStringLiteral("Un"), QStringLiteral("Deux")}), 10000);
        bridge.write(QStringLiteral("cmd 2")); // reaches the child (cat echoes nothing back: not JSON)
        bridge.stop();
        QVERIFY(!bridge.isRunning());
    }

    // Short lines right behind a long one (artwork) keep their order,
    // whether they are decoded on the parse thread or at once.
    void shortLinesAfterALongOneKeepTheirOrder()
    {
        MediaRemoteBridge bridge(script(R"(art=$(head -c 300000 /dev/zero | tr '\0' A)
printf '{"type":"state","title":"Un"}\n'
sleep 0.3
printf '{"type":"state","title":"Deux","artworkId":"1","artwork":"%s"}\n' "$art"
for t in Trois Quatre Cinq; do printf '{"type":"state","title":"%s"}\n' "$t"; done
sleep 0.3
printf '{"type":"state","title":"Six"}\n'
cat)"));
        QStringList titles;
        QVERIFY(bridge.start([&](const MediaRemotePayload &p) { titles.append(p.title.value_or(p.type)); }, [] {}));
        const QStringList expected{u"Un"_qs, u"Deux"_qs, u"Trois"_qs, u"Quatre"_qs, u"Cinq"_qs, u"Six"_qs};
        QTRY_COMPARE_WITH_TIMEOUT(titles.size(), expected.size(), 10000);
        QCOMPARE(titles, expected);
        bridge.stop();
    }

    void fiveEndsThenFailure()
    {
        ManualClock clock;
        clock.install();
        MediaRemoteBridge bridge(script("exit 1\n"));
        int failures = 0;
        QVERIFY(bridge.start([](const MediaRemotePayload &) {}, [&] { ++failures; }));
        const std::chrono::milliseconds delays[] = {1500ms, 3000ms, 4500ms, 6000ms};
        for (int end = 1; end <= 4; ++end) {
            QTRY_COMPARE_WITH_TIMEOUT(bridge.restarts(), end, 10000);
            clock.advance(delays[end - 1] - 1ms);
            QCOMPARE(clock.pendingCount(), 1); // not relaunched before its delay
            clock.advance(1ms);
            QCOMPARE(clock.pendingCount(), 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(failures, 1, 10000);
        QCOMPARE(bridge.restarts(), 5);
        QCOMPARE(clock.pendingCount(), 0);
    }

    void stopDuringPendingRelaunch_data()
    {
        QTest::addColumn<bool>("startAgain");
        QTest::newRow("stop") << false;
        QTest::newRow("stop then start") << true;
    }

    void stopDuringPendingRelaunch()
    {
        QFETCH(bool, startAgain);
        ManualClock clock;
        clock.install();
        // Ends at once the first time, then lives.
        const QString mark = m_dir.filePath(QStringLiteral("ran"));
        QFile::remove(mark);
        MediaRemoteBridge bridge(script(QStringLiteral("if [ -e '%1' ]; then exec cat; fi; touch '%1'; exit 1\n").arg(mark).toUtf8()));
        QVERIFY(bridge.start([](const MediaRemotePayload &) {}, [] {}));
        QTRY_COMPARE_WITH_TIMEOUT(bridge.restarts(), 1, 10000);
        QCOMPARE(clock.pendingCount(), 1);
        bridge.stop();
        if (startAgain) {
            QVERIFY(bridge.start([](const MediaRemotePayload &) {}, [] {}));
            QVERIFY(bridge.isRunning());
        }
        const qint64 pid = bridge.processId();
        clock.advance(10s); // the old relaunch does nothing
        QCOMPARE(bridge.processId(), pid);
        QCOMPARE(bridge.isRunning(), startAgain);
        QCOMPARE(bridge.restarts(), 0 + (startAgain ? 0 : 1));
        bridge.write(QStringLiteral("refresh"));
    }

    void missingHelperDoesNotStart()
    {
        MediaRemoteBridge bridge(MediaRemoteBridge::Locations{QStringLiteral("/bin/sh"), m_dir.filePath(QStringLiteral("none.pl")), {}});
        int failures = 0;
        QVERIFY(!bridge.start([](const MediaRemotePayload &) {}, [&] { ++failures; }));
        QCOMPARE(failures, 0);
        QVERIFY(!bridge.isRunning());
    }
};

// The service on a manual clock with a fake bridge.
class TestNowPlayingService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<ManualClock> m_clock;
    FakeMediaRemoteBridge *m_bridge = nullptr;
    FakeScriptingMusicProvider *m_scripting = nullptr;
    std::unique_ptr<NowPlayingService> m_service;
    QStringList m_events;

    static ScriptingMusicProvider::Snapshot snapshot(const QString &title, bool playing = true,
                                                     ScriptingMusicProvider::App app = ScriptingMusicProvider::App::Spotify)
    {
        ScriptingMusicProvider::Snapshot s;
        s.app = app;
        s.title = title;
        s.artist = QStringLiteral("A");
        s.duration = 210;
        s.position = 12;
        s.isPlaying = playing;
        s.trackID = QStringLiteral("/track/") + title;
        return s;
    }

    // A square PNG of one colour.
    static QByteArray pngOf(const QColor &colour, int size)
    {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }

    void useScripting()
    {
        m_settings->setMusicSource(MusicSource::Scripting);
        m_clock->runPosted();
    }

    static QByteArray line(const QString &title, bool playing = true, const QString &artist = QStringLiteral("A"))
    {
        return QStringLiteral(R"({"type":"state","playing":%1,"title":"%2","artist":"%3","duration":263,"elapsed":10,"rate":1})")
            .arg(playing ? QStringLiteral("true") : QStringLiteral("false"), title, artist)
            .toUtf8();
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>(); // fresh settings for every test
        m_clock = std::make_unique<ManualClock>();
        m_clock->install();
        auto bridge = std::make_unique<FakeMediaRemoteBridge>();
        m_bridge = bridge.get();
        auto scripting = std::make_unique<FakeScriptingMusicProvider>();
        m_scripting = scripting.get();
        m_service = std::make_unique<NowPlayingService>(*m_settings, std::move(bridge), std::move(scripting));
        m_events.clear();
        connect(&EventBus::shared(), &EventBus::posted, m_service.get(), [this](const IslandEvent &e) { m_events.append(e.caseName()); });
        m_service->start();
    }

    void cleanup()
    {
        m_service.reset();
        m_clock.reset();
    }

    void launchWhilePlaying()
    {
        QCOMPARE(m_service->backend(), NowPlayingService::Backend::MediaRemote);
        m_bridge->line(line(QStringLiteral("Un")));
        QCOMPARE(m_service->item()->title, QStringLiteral("Un"));
        QCOMPARE(m_events, QStringList{QStringLiteral("musicStarted")});
        m_bridge->line(line(QStringLiteral("Un")));
        m_bridge->line(line(QStringLiteral("Deux")));
        m_bridge->line(line(QStringLiteral("Deux")));
        m_bridge->line(line(QStringLiteral("Deux"), true, QStringLiteral("B"))); // same title, other artist
        QCOMPARE(m_events, (QStringList{QStringLiteral("musicStarted"), QStringLiteral("trackChanged"), QStringLiteral("trackChanged")}));
    }

    void clearingAfterThePlayerQuits()
    {
        m_bridge->line(line(QStringLiteral("Un")));
        m_bridge->line(R"({"type":"state","playing":false})");
        m_clock->advance(2499ms);
        QVERIFY(m_service->item());
        m_bridge->line(line(QStringLiteral("Un"))); // comes back in time: no clearing
        m_clock->advance(5s);
        QVERIFY(m_service->item());
        m_bridge->line(R"({"type":"state","playing":false})");
        m_clock->advance(2500ms);
        QVERIFY(!m_service->item());
        m_events.clear();
        m_bridge->line(line(QStringLiteral("Un"))); // the same track again
        QCOMPARE(m_events, QStringList{QStringLiteral("musicStarted")});
    }

    void playingAndRate_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("playing");
        QTest::newRow("rate 0, no playing") << QByteArray(R"({"type":"state","title":"T","rate":0})") << 1.0 << false;
        QTest::newRow("neither") << QByteArray(R"({"type":"state","title":"T"})") << 1.0 << true;
        QTest::newRow("playing wins") << QByteArray(R"({"type":"state","title":"T","rate":0,"playing":true})") << 1.0 << true;
        QTest::newRow("rate kept") << QByteArray(R"({"type":"state","title":"T","rate":1.5,"playing":true})") << 1.5 << true;
    }

    void playingAndRate()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, rate);
        QFETCH(bool, playing);
        m_bridge->line(json);
        QCOMPARE(m_service->item()->rate, rate);
        QCOMPARE(m_service->item()->isPlaying, playing);
    }

    void optimisticPlay()
    {
        m_bridge->line(line(QStringLiteral("Un"), false));
        m_events.clear();
        m_clock->advance(4s);
        m_service->togglePlayPause();
        QCOMPARE(m_bridge->written, QStringList{QStringLiteral("cmd 2")});
        QVERIFY(m_service->item()->isPlaying);
        m_bridge->line(line(QStringLiteral("Un"), true)); // the helper confirms
        QVERIFY(m_events.isEmpty());
    }

    void seekTargets_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("written");
        QTest::newRow("past the end") << 263.0 << 500.0 << QStringLiteral("seek 263.000");
        QTest::newRow("before the start") << 263.0 << -10.0 << QStringLiteral("seek 0.000");
        QTest::newRow("unknown length") << 0.0 << 500.0 << QStringLiteral("seek 500.000");
    }

    void seekTargets()
    {
        QFETCH(double, duration);
        QFETCH(double, target);
        QFETCH(QString, written);
        m_bridge->line(QStringLiteral(R"({"type":"state","title":"T","playing":true,"duration":%1})").arg(duration).toUtf8());
        m_service->seek(target);
        QCOMPARE(m_bridge->written, QStringList{written});
        QCOMPARE(m_service->item()->elapsed, QStringLiteral("%1").arg(written.mid(5)).toDouble());
    }

    void skipAndNext()
    {
        m_service->next(); // no item: nothing
        QVERIFY(m_bridge->written.isEmpty());
        m_bridge->line(line(QStringLiteral("Un"))); // elapsed 10 at now, playing
        m_clock->advance(5s);
        m_service->skip(15);
        m_service->next();
        m_service->previous();
        QCOMPARE(m_bridge->written, (QStringList{QStringLiteral("seek 30.000"), QStringLiteral("cmd 4"), QStringLiteral("cmd 5")}));
    }

    void stopEndsTheBridge()
    {
        m_service->stop();
        QVERIFY(!m_bridge->running);
        m_service->togglePlayPause();
        QVERIFY(m_bridge->written.isEmpty());
    }

    void terminationStopsHelperAndPoll_data()
    {
        QTest::addColumn<bool>("scripting");
        QTest::newRow("helper") << false;
        QTest::newRow("scripting poll") << true;
    }

    void terminationStopsHelperAndPoll()
    {
        QFETCH(bool, scripting);
        m_settings->setMusicSource(scripting ? MusicSource::Scripting : MusicSource::Automatic);
        auto bridge = std::make_unique<FakeMediaRemoteBridge>();
        FakeMediaRemoteBridge *helper = bridge.get();
        auto provider = std::make_unique<FakeScriptingMusicProvider>();
        FakeScriptingMusicProvider *poll = provider.get();
        Services::Parts parts;
        parts.nowPlaying = std::make_unique<NowPlayingService>(*m_settings, std::move(bridge), std::move(provider));
        Services services(*m_settings, std::move(parts));
        services.nowPlaying()->start();
        QCOMPARE(helper->running, !scripting);
        m_clock->advance(2s);
        const int fetches = poll->fetches;
        QCOMPARE(fetches > 0, scripting);
        AppDelegate delegate(services);
        delegate.applicationWillTerminate(); // the launch sequence's termination step
        QVERIFY(!helper->running);
        m_clock->advance(10s);
        QCOMPARE(poll->fetches, fetches); // the 2 s poll is over
    }

    void trackTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString full = QString(TrackText::maximumLength, u'a');
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("plain") << u"Clair de lune"_qs << u"Clair de lune"_qs;
        QTest::newRow("line break between words") << u"Ligne un\nLigne deux"_qs << u"Ligne un Ligne deux"_qs;
        QTest::newRow("a run of breaks is one space") << u"Un\r\n\tDeux"_qs << u"Un Deux"_qs;
        QTest::newRow("none kept at the ends") << u"\n\x01Titre\x7f\n"_qs << u"Titre"_qs;
        QTest::newRow("C1 control and separators") << u"A\u0085B\u2028C\u2029D"_qs << u"A B C D"_qs;
        QTest::newRow("spaces are text") << u"  deux  espaces  "_qs << u"  deux  espaces  "_qs;
        QTest::newRow("only controls") << u"\n\x02\t"_qs << QString();
        QTest::newRow("exactly the maximum") << full << full;
        QTest::newRow("the maximum, then breaks") << full + u"\n\n"_qs << full;
        QTest::newRow("one over is cut") << full + u"b"_qs << full.left(TrackText::maximumLength - 1) + ellipsis;
        QTest::newRow("a megabyte") << QString(1 << 20, u'x') << QString(TrackText::maximumLength - 1, u'x') + ellipsis;
        // A character outside the basic plane is never cut in half.
        QTest::newRow("surrogate pair at the cut")
            << QString(TrackText::maximumLength - 2, u'a') + u"\U0001F3B5\U0001F3B5"_qs
            << QString(TrackText::maximumLength - 2, u'a') + ellipsis;
        QTest::newRow("emoji kept whole") << u"Chanson \U0001F3B5"_qs << u"Chanson \U0001F3B5"_qs;
        // Format characters would reverse or hide what is drawn.
        QTest::newRow("right-to-left override") << u"\u202EtsitrA"_qs << u"tsitrA"_qs;
        QTest::newRow("every embedding and override") << u"a\u202Ab\u202Bc\u202Cd\u202De\u202Ef"_qs << u"abcdef"_qs;
        QTest::newRow("isolates and marks") << u"\u2066a\u2067b\u2068c\u2069\u200E\u200F\u061C"_qs << u"abc"_qs;
        QTest::newRow("zero-width space, word joiner, byte-order mark")
            << u"\uFEFFTi\u200Btre\u2060"_qs << u"Titre"_qs;
        QTest::newRow("soft hyphen") << u"Cha\u00ADson"_qs << u"Chason"_qs;
        QTest::newRow("tag characters") << u"Flag\U000E0067\U000E0062\U000E007F"_qs << u"Flag"_qs;
        QTest::newRow("overrides around a break") << u"\u202EUn\n\u202EDeux"_qs << u"Un Deux"_qs;
        QTest::newRow("a megabyte of overrides, then text") << QString(1 << 20, QChar(0x202E)) + u"fin"_qs << u"fin"_qs;
        // The joiners shape scripts and emoji sequences between two
        // characters; elsewhere they only hide.
        QTest::newRow("joined emoji family")
            << u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_qs << u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_qs;
        QTest::newRow("non-joiner inside a word") << u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"_qs
                                                  << u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"_qs;
        QTest::newRow("joiners at the ends and by a space") << u"\u200D\u200CUn\u200D Deux\u200C"_qs << u"Un Deux"_qs;
        QTest::newRow("joiner by a break") << u"Un\u200D\nDeux"_qs << u"Un Deux"_qs;
    }

    void trackTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(TrackText::clean(text), shown);
        QVERIFY(TrackText::clean(text).size() <= TrackText::maximumLength);
        QCOMPARE(TrackText::clean(shown), shown); // the helper cleans first, Orvo again
        // Both backends show the same cleaned texts, in every field.
        const QString title = u"T"_qs + text;
        QJsonObject state;
        state.insert(u"type"_qs, u"state"_qs);
        state.insert(u"playing"_qs, true);
        state.insert(u"title"_qs, title);
        state.insert(u"artist"_qs, text);
        state.insert(u"album"_qs, text);
        m_bridge->line(QJsonDocument(state).toJson(QJsonDocument::Compact));
        QCOMPARE(m_service->item()->title, TrackText::clean(title));
        QCOMPARE(m_service->item()->artist, shown);
        QCOMPARE(m_service->item()->album, shown);
        useScripting();
        auto scripted = snapshot(text);
        scripted.artist = text;
        scripted.album = text;
        m_scripting->answer = scripted;
        m_clock->advance(2s);
        if (shown.isEmpty())
            return;
        QCOMPARE(m_service->item()->title, shown);
        QCOMPARE(m_service->item()->artist, shown);
        QCOMPARE(m_service->item()->album, shown);
    }

    // A title of nothing but control characters is no title: the track ends.
    void controlOnlyTitleIsNoTrack()
    {
        m_bridge->line(line(QStringLiteral("Un")));
        m_bridge->line(R"({"type":"state","playing":true,"title":"\n\u0007\r","artist":"A"})");
        m_clock->advance(2500ms);
        QVERIFY(!m_service->item());
    }

    // The 2 s poll wakes the program only on the scripting backend.
    void pollRunsOnlyOnScripting()
    {
        QCOMPARE(m_service->backend(), NowPlayingService::Backend::MediaRemote);
        QCOMPARE(m_clock->pendingCount(), 0); // nothing will wake the program
        useScripting();
        const int before = m_scripting->fetches;
        m_clock->advance(6s); // the settings' own delayed write is done by now
        QCOMPARE(m_scripting->fetches, before + 3);
        QCOMPARE(m_clock->pendingCount(), 1); // the poll
        m_settings->setMusicSource(MusicSource::Automatic);
        m_clock->advance(2s);
        QCOMPARE(m_scripting->fetches, before + 3);
        QCOMPARE(m_clock->pendingCount(), 0);
        m_bridge->fail(); // the fallback polls again
        QCOMPARE(m_service->backend(), NowPlayingService::Backend::Scripting);
        QCOMPARE(m_clock->pendingCount(), 1);
        m_clock->advance(2s);
        QCOMPARE(m_scripting->fetches, before + 5);
    }

    // The fallback's line reads the same in the terminal as in the system log.
    void fallbackLogLine()
    {
        static QStringList lines;
        lines.clear();
        const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { lines.append(m); });
        Log::install();
        m_bridge->fail();
        qInstallMessageHandler(before);
        QCOMPARE(lines, QStringList{u"Veyra — passerelle MediaRemote indisponible, repli sur AppleScript."_qs});
    }

    void sourceSettingSwitches()
    {
        m_settings->setMusicSource(MusicSource::Scripting);
        m_clock->runPosted();
        QCOMPARE(m_service->backend(), NowPlayingService::Backend::Scripting);
        QVERIFY(!m_bridge->running);
        m_settings->setMusicSource(MusicSource::Automatic);
        m_clock->runPosted();
        QCOMPARE(m_service->backend(), NowPlayingService::Backend::MediaRemote);
        m_bridge->fail();
        QCOMPARE(m_service->backend(), NowPlayingService::Backend::Scripting);
    }

    void scriptedItems()
    {
        useScripting();
        QCOMPARE(m_service->backend(), NowPlayingService::Backend::Scripting);
        m_scripting->answer = snapshot(QStringLiteral("Un"));
        m_clock->advance(2s);
        QVERIFY(m_service->item());
        QCOMPARE(m_service->item()->source, NowPlayingItem::Source::ScriptingSpotify);
        QCOMPARE(m_service->item()->appName, QStringLiteral("Spotify"));
        QCOMPARE(m_service->item()->bundleID, QStringLiteral("com.spotify.client"));
        QCOMPARE(m_service->item()->elapsed, 12.0);

        // Next track: one extra poll 0.35 s later; play/pause and seek: none.
        const int before = m_scripting->fetches;
        m_service->next();
        m_clock->advance(349ms);
        QCOMPARE(m_scripting->fetches, before);
        m_clock->advance(1ms);
        QCOMPARE(m_scripting->fetches, before + 1);
        m_service->togglePlayPause();
        m_service->seek(-3);
        m_clock->advance(1s);
        QCOMPARE(m_scripting->fetches, before + 1);
        QCOMPARE(m_scripting->sent, (QStringList{QStringLiteral("nextTrack spotify"), QStringLiteral("playPause spotify"),
                                                 QStringLiteral("seek spotify 0.00")}));

        // Nothing answers any more: cleared 2.5 s later.
        m_scripting->answer.reset();
        m_clock->advance(2s);
        QVERIFY(m_service->item());
        m_clock->advance(2500ms);
        QVERIFY(!m_service->item());
    }

    void scriptedArtworkThatFailsClearsTheCover()
    {
        QImage old(20, 20, QImage::Format_RGB32);
        old.fill(Qt::green);
        m_service->setArtwork(old);
        useScripting();
        auto track = snapshot(QStringLiteral("Sans pochette"));
        track.artworkURL = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.png"))).toString();
        m_scripting->answer = track;
        m_clock->advance(2s);
        QTRY_VERIFY_WITH_TIMEOUT((m_clock->runPosted(), !m_service->hasArtwork()), 10000);

        // A cover that loads; the same track polled again is not loaded again.
        QImage red(20, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString path = m_dir.filePath(QStringLiteral("red.png"));
        QVERIFY(red.save(path));
        track = snapshot(QStringLiteral("Rouge"));
        track.artworkURL = QUrl::fromLocalFile(path).toString();
        m_scripting->answer = track;
        m_clock->advance(2s);
        QTRY_VERIFY_WITH_TIMEOUT((m_clock->runPosted(), m_service->hasArtwork()), 10000);
        const int id = m_service->artworkID();
        m_clock->advance(4s);
        QCOMPARE(m_service->artworkID(), id);
    }

    // A Spotify cover goes through Network, with its own limits (4 MiB,
    // 5 s in all) on the program's clock. A download that fails clears the
    // cover, as a missing file does.
    void scriptedArtworkOverHttp_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("shown");
        QTest::newRow("served") << u"served"_qs << true;
        QTest::newRow("not found") << u"404"_qs << false;
        QTest::newRow("announced over 4 MiB") << u"big"_qs << false;
        QTest::newRow("body stalls after the headers") << u"stall"_qs << false;
        QTest::newRow("never answers") << u"hang"_qs << false;
    }

    void scriptedArtworkOverHttp()
    {
        QFETCH(QString, answer);
        QFETCH(bool, shown);
        LocalHttpServer server;
        LocalHttpServer::Answer cover;
        cover.body = pngOf(Qt::red, 20);
        if (answer == u"404")
            cover.status = 404;
        else if (answer == u"big")
            cover.body = QByteArray(4 * 1024 * 1024 + 1, 'x');
        cover.stallBody = answer == u"stall";
        cover.hang = answer == u"hang";
        server.answer("/cover.png", cover);

        QImage old(20, 20, QImage::Format_RGB32);
        old.fill(Qt::green);
        m_service->setArtwork(old);
        useScripting();
        auto track = snapshot(QStringLiteral("Sur Spotify"));
        track.app = ScriptingMusicProvider::App::Spotify;
        track.artworkURL = server.url(QStringLiteral("/cover.png")).toString();
        m_scripting->answer = track;
        m_clock->advance(2s);
        QTRY_COMPARE_WITH_TIMEOUT(server.count("/cover.png"), 1, 10000);
        if (answer == u"stall" || answer == u"hang") {
            // Only the clock ends it: 5 s after it was asked for.
            m_clock->advance(4900ms);
            QCoreApplication::processEvents();
            QVERIFY(m_service->hasArtwork());
            m_clock->advance(100ms);
        }
        if (shown) {
            QTRY_VERIFY_WITH_TIMEOUT((m_clock->runPosted(), m_service->hasArtwork()
                                      && m_service->artwork().pixelColor(5, 5) == QColor(Qt::red)),
                                     10000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT((m_clock->runPosted(), !m_service->hasArtwork()), 10000);
        }
    }

    void artworkRefreshAndClearing()
    {
        const QString b64 = QString::fromLatin1(pngOf(QColor(230, 20, 20), 40).toBase64());

        // A new identifier without data asks for it once.
        m_bridge->line(R"({"type":"state","title":"T","artworkId":"1-1"})");
        m_bridge->line(R"({"type":"state","title":"T","artworkId":"1-1"})");
        QCOMPARE(m_bridge->written, QStringList{QStringLiteral("refresh")});
        m_bridge->line(QStringLiteral(R"({"type":"state","title":"T","artworkId":"1-1","artwork":"%1"})").arg(b64).toUtf8());
        QTRY_VERIFY_WITH_TIMEOUT((m_clock->runPosted(), m_service->hasArtwork()), 10000);
        QVERIFY(m_service->accent().redF() > 0.9 && m_service->accent().greenF() < 0.3);

        // Gone for 1 s: kept; gone for 1.5 s: cleared.
        m_bridge->line(R"({"type":"state","title":"T"})");
        m_clock->advance(1s);
        m_bridge->line(R"({"type":"state","title":"T","artworkId":"1-1"})");
        m_clock->advance(2s);
        QVERIFY(m_service->hasArtwork());
        m_bridge->line(R"({"type":"state","title":"T"})");
        m_clock->advance(1500ms);
        QVERIFY(!m_service->hasArtwork());
        QCOMPARE(m_service->accent(), QColor(Qt::white));
    }

    // Mend: an image bomb under the byte cap cost seconds of CPU per decode,
    // and decodes stacked up. A bomb is refused from its header (the artwork
    // is cleared); of artworks that come faster than they decode, the newest
    // is the one shown.
    void artworkBombIsRefusedAndTheNewestWins()
    {
        // 35 bytes announcing a 20000 × 20000 picture.
        const QByteArray bomb("GIF89a\x20\x4e\x20\x4e\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00\x01\x00\x01"
                              "\x00\x00\x02\x02D\x01\x00;",
                              35);
        auto line = [this](const QString &id, const QByteArray &bytes) {
            m_bridge->line(QStringLiteral(R"({"type":"state","title":"T","artworkId":"%1","artwork":"%2"})")
                               .arg(id, QString::fromLatin1(bytes.toBase64()))
                               .toUtf8());
        };
        QImage old(20, 20, QImage::Format_RGB32);
        old.fill(Qt::green);
        m_service->setArtwork(old);
        const int before = m_service->artworkID();
        line(QStringLiteral("bomb"), bomb);
        QTRY_VERIFY_WITH_TIMEOUT((m_clock->runPosted(), m_service->artworkID() > before), 10000);
        QVERIFY(!m_service->hasArtwork());

        const QList<QColor> colours{Qt::red, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
        for (int i = 0; i < colours.size(); ++i) {
            line(QStringLiteral("art-%1").arg(i), pngOf(colours.at(i), 600));
        }
        QTRY_VERIFY_WITH_TIMEOUT((m_clock->runPosted(), m_service->hasArtwork()
                                                            && m_service->artwork().pixelColor(5, 5) == QColor(Qt::magenta)),
                                 10000);
    }

    void accent_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<double>("hue");        // -1: grey
        QTest::addColumn<double>("saturation");
        QTest::addColumn<double>("value");
        QTest::newRow("black") << QColor(Qt::black) << -1.0 << 0.0 << 0.92;
        QTest::newRow("bright red") << QColor(255, 0, 0) << 0.0 << 0.85 << 0.95;
        QTest::newRow("weak saturation") << QColor::fromHsvF(0.6f, 0.3f, 0.9f) << 0.6 << 0.4 << 0.95;
    }

    void accent()
    {
        QFETCH(QColor, fill);
        QFETCH(double, hue);
        QFETCH(double, saturation);
        QFETCH(double, value);
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(fill);
        const QColor colour = *NowPlayingService::accentColor(image);
        QVERIFY(std::abs(colour.valueF() - value) < 0.01);
        if (hue < 0) {
            QVERIFY(colour.hsvSaturationF() < 0.01);
            return;
        }
        QVERIFY(std::abs(colour.hsvHueF() - hue) < 0.02 || std::abs(colour.hsvHueF() - hue) > 0.98);
        QVERIFY(std::abs(colour.hsvSaturationF() - saturation) < 0.02);
    }
};

// The music page's presenter on the service with a fake bridge.
class TestMusicPagePresenter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<ManualClock> m_clock;
    FakeMediaRemoteBridge *m_bridge = nullptr;
    std::unique_ptr<NowPlayingService> m_service;
    std::unique_ptr<MusicPagePresenter> m_presenter;

    void play(const QString &json) { m_bridge->line(json.toUtf8()); }
    void play(const char *json) { m_bridge->line(json); }

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>(); // fresh settings for every test
        m_clock = std::make_unique<ManualClock>();
        m_clock->install();
        auto bridge = std::make_unique<FakeMediaRemoteBridge>();
        m_bridge = bridge.get();
        m_service = std::make_unique<NowPlayingService>(*m_settings, std::move(bridge), std::make_unique<FakeScriptingMusicProvider>());
        m_service->start();
        m_presenter = std::make_unique<MusicPagePresenter>();
        m_presenter->setNowPlaying(m_service.get());
        m_presenter->setActive(true);
    }

    void cleanup()
    {
        m_presenter.reset();
        m_service.reset();
        m_clock.reset();
    }

    void texts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("artworkHelp");
        QTest::addColumn<QString>("playPause");
        QTest::addColumn<QString>("playPauseHelp");
        QTest::newRow("artist, app, playing")
            << R"({"type":"state","title":"T","artist":"A","appName":"mpv","playing":true})"
            << "A" << "Ouvrir mpv" << "pause.fill" << "Pause";
        QTest::newRow("no artist: the app")
            << R"({"type":"state","title":"T","appName":"Rhythmbox","playing":false})"
            << "Rhythmbox" << "Ouvrir Rhythmbox" << "play.fill" << "Lecture";
        QTest::newRow("neither")
            << R"({"type":"state","title":"T","playing":false})"
            << "" << "Ouvrir l'app" << "play.fill" << "Lecture";
    }

    void texts()
    {
        QFETCH(QString, json);
        QFETCH(QString, subtitle);
        QFETCH(QString, artworkHelp);
        QFETCH(QString, playPause);
        QFETCH(QString, playPauseHelp);
        play(json);
        QCOMPARE(m_presenter->subtitle(), subtitle);
        QCOMPARE(m_presenter->artworkHelp(), artworkHelp);
        QCOMPARE(m_presenter->playPauseSymbol(), playPause);
        QCOMPARE(m_presenter->playPauseHelp(), playPauseHelp);
        m_presenter->setSeekInterval(15);
        QCOMPARE(m_presenter->skipBackHelp(), QStringLiteral("Reculer de 15 s"));
        QCOMPARE(m_presenter->skipForwardHelp(), QStringLiteral("Avancer de 15 s"));
        m_presenter->setSeekInterval(7);
        QCOMPARE(m_presenter->skipBackHelp(), QStringLiteral("Reculer de 7 s"));
        QCOMPARE(m_presenter->skipBackSymbol(), Symbol::safe(QStringLiteral("gobackward.7"), QStringLiteral("gobackward")));
        QCOMPARE(MusicPagePresenter::outputHelp(QVariant()), QStringLiteral("Sortie audio : —"));
        QCOMPARE(MusicPagePresenter::outputSymbol(QVariant()), QStringLiteral("speaker.wave.2.fill"));
    }

    void progress_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("elapsedNow");
        QTest::addColumn<QString>("elapsedLater"); // 3 ticks later
        QTest::addColumn<QString>("remainingLater");
        QTest::newRow("playing, rate 0 counts as 1") << R"({"type":"state","title":"T","playing":true,"duration":200,"elapsed":10,"rate":0})"
                                                     << true << "0:10" << "0:13" << "-3:07";
        QTest::newRow("paused stays") << R"({"type":"state","title":"T","playing":false,"duration":200,"elapsed":10})"
                                      << true << "0:10" << "0:10" << "-3:10";
        QTest::newRow("elapsed past the end") << R"({"type":"state","title":"T","playing":true,"duration":100,"elapsed":150})"
                                              << true << "1:40" << "1:40" << "-0:00";
        QTest::newRow("negative elapsed") << R"({"type":"state","title":"T","playing":false,"duration":100,"elapsed":-5})"
                                          << true << "0:00" << "0:00" << "-1:40";
        QTest::newRow("one second: no row") << R"({"type":"state","title":"T","playing":true,"duration":1})" << false << "0:00" << "0:00" << "-0:01";
    }

    void progress()
    {
        QFETCH(QString, json);
        QFETCH(bool, shown);
        QFETCH(QString, elapsedNow);
        QFETCH(QString, elapsedLater);
        QFETCH(QString, remainingLater);
        play(json);
        QCOMPARE(m_presenter->showsProgress(), shown);
        QCOMPARE(m_presenter->elapsedText(), elapsedNow);
        QSignalSpy ticks(m_presenter.get(), &MusicPagePresenter::progressChanged);
        m_clock->advance(3s);
        if (shown) {
            QCOMPARE(m_presenter->elapsedText(), elapsedLater);
            QCOMPARE(m_presenter->remainingText(), remainingLater);
        }
        const bool moves = shown && m_service->item()->isPlaying;
        QCOMPARE(ticks.size(), moves ? 3 : 0); // nothing redraws when nothing moves
        m_presenter->setActive(false);
        ticks.clear();
        m_clock->advance(3s);
        QCOMPARE(ticks.size(), 0); // off screen: no tick
    }

    void dragThenSeek()
    {
        play(R"({"type":"state","title":"T","playing":true,"duration":200,"elapsed":10})");
        m_presenter->dragTo(0.25);
        QCOMPARE(m_presenter->elapsedText(), QStringLiteral("0:50"));
        QCOMPARE(m_presenter->fraction(), 0.25);
        m_clock->advance(2s);
        QCOMPARE(m_presenter->elapsedText(), QStringLiteral("0:50")); // the drag holds the bar
        QVERIFY(m_bridge->written.isEmpty());
        m_presenter->dragTo(0.5); // a press without movement seeks there too
        m_presenter->endDrag();
        m_presenter->endDrag();
        QCOMPARE(m_bridge->written, QStringList{QStringLiteral("seek 100.000")});
        QVERIFY(!m_presenter->dragging());
        QCOMPARE(m_presenter->elapsedText(), QStringLiteral("1:40"));
    }

    void transport()
    {
        play(R"({"type":"state","title":"T","playing":false,"duration":200,"elapsed":100})");
        m_presenter->setSeekInterval(15);
        m_presenter->togglePlayPause();
        QVERIFY(m_presenter->isPlaying()); // at once, before the player confirms
        m_presenter->next();
        m_presenter->previous();
        m_presenter->skipBack();
        m_presenter->skipForward();
        QCOMPARE(m_bridge->written, (QStringList{QStringLiteral("cmd 2"), QStringLiteral("cmd 4"), QStringLiteral("cmd 5"),
                                                QStringLiteral("seek 85.000"), QStringLiteral("seek 100.000")}));
    }

    void desktopEntryExec_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("field codes dropped") << "rhythmbox %U" << QStringList{QStringLiteral("rhythmbox")};
        QTest::newRow("quoted") << "\"/opt/my app/run\" --x \"a \\\"b\\\"\" 100%%"
                                << QStringList{QStringLiteral("/opt/my app/run"), QStringLiteral("--x"), QStringLiteral("a \"b\""), QStringLiteral("100%")};
        QTest::newRow("flatpak") << "/usr/bin/flatpak run --branch=stable com.spotify.Client @@u %U @@"
                                 << QStringList{QStringLiteral("/usr/bin/flatpak"), QStringLiteral("run"), QStringLiteral("--branch=stable"),
                                                QStringLiteral("com.spotify.Client"), QStringLiteral("@@u"), QStringLiteral("@@")};
        QTest::newRow("unclosed quote") << "\"broken" << QStringList();
        // The value's own escapes are undone before the Exec rules apply.
        QTest::newRow("escaped backslash in quotes") << R"(wine "C:\\\\jeux\\\\run.exe")"
                                                     << QStringList{QStringLiteral("wine"), QStringLiteral(R"(C:\jeux\run.exe)")};
        QTest::newRow("quote escaped in the value") << R"(sh -c "echo \\"salut\\"")"
                                                    << QStringList{QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral(R"(echo "salut")")};
        QTest::newRow("\\s between arguments") << R"(app\s--flag "a\sb")"
                                               << QStringList{QStringLiteral("app"), QStringLiteral("--flag"), QStringLiteral("a b")};
        QTest::newRow("\\t \\n \\r in quotes") << R"(printf "x\ty\nz\r")"
                                                << QStringList{QStringLiteral("printf"), QStringLiteral("x\ty\nz\r")};
        QTest::newRow("other backslashes kept") << R"(app \x \)"
                                                << QStringList{QStringLiteral("app"), QStringLiteral(R"(\x)"), QStringLiteral(R"(\)")};
        QTest::newRow("%% in quotes") << R"(app "100%%" "%%%%")"
                                      << QStringList{QStringLiteral("app"), QStringLiteral("100%"), QStringLiteral("%%")};
    }

    void desktopEntryExec()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, arguments);
        QCOMPARE(DesktopEntryLauncher::execArguments(exec), arguments);
    }
};

ORVO_TEST_MAIN(QGuiApplication, TestMediaRemoteLines, TestMediaRemoteBridge, TestNowPlayingService, TestMusicPagePresenter)
#include "tst_NowPlaying.moc"
