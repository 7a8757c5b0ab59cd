// The whole helper chain: /usr/bin/perl runs the launcher, which loads
// libtavric.so, which loads a framework from its own folder; the test reads
// the child's standard output and drives the scripted fake framework.
// A few waits are real time (the child runs on its own clock). Every wait for
// something to happen has a deadline generous enough for a loaded machine,
// where starting perl and loading Qt alone can take seconds; only the checks
// that nothing more comes use short settles.

#include "HelperChild.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using Framework = HelperChild::Framework;

namespace {

constexpr qint64 ms = 1000000; // in nanoseconds
constexpr int startupMs = 20000; // the chain's start: "ready" and the first state line
constexpr int answerMs = 10000;  // a line, event or exit after something the test did

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

QJsonObject data(const QByteArray &bytes)
{
    return {{QStringLiteral("data"), QString::fromLatin1(bytes.toBase64())}};
}

const QByteArray artworkA = QByteArray(40000, 'a') + "end-a";
const QByteArray artworkB = QByteArray(40000, 'a') + "end-b";

QJsonObject track(const QByteArray &artwork = {})
{
    QJsonObject info{
        {key("kMRMediaRemoteNowPlayingInfoTitle"), QStringLiteral("Titre")},
        {key("kMRMediaRemoteNowPlayingInfoArtist"), QStringLiteral("Artiste")},
        {key("kMRMediaRemoteNowPlayingInfoAlbum"), QStringLiteral("Album")},
        {key("kMRMediaRemoteNowPlayingInfoDuration"), QJsonObject{{QStringLiteral("int"), 200}}},
        {key("kMRMediaRemoteNowPlayingInfoElapsedTime"), QJsonObject{{QStringLiteral("real"), 83.25}}},
        {key("kMRMediaRemoteNowPlayingInfoPlaybackRate"), QJsonObject{{QStringLiteral("real"), 1.0}}},
        {key("kMRMediaRemoteNowPlayingInfoTimestamp"), QJsonObject{{QStringLiteral("date"), 1765432100.5}}},
    };
    if (!artwork.isEmpty())
        info.insert(key("kMRMediaRemoteNowPlayingInfoArtworkData"), data(artwork));
    return info;
}

QJsonObject state(const QJsonObject &info, bool playing = true, bool answer = true)
{
    return {{QStringLiteral("info"), info},
            {QStringLiteral("playing"), playing},
            {QStringLiteral("answer"), answer},
            {QStringLiteral("client"),
             QJsonObject{{QStringLiteral("bundle"), QStringLiteral("org.example.player")},
                         {QStringLiteral("parentBundle"), QStringLiteral("org.example.suite")},
                         {QStringLiteral("name"), QStringLiteral("Lecteur")}}}};
}

QJsonObject change(const QJsonObject &info)
{
    QJsonObject message{{QStringLiteral("op"), QStringLiteral("state")}, {QStringLiteral("info"), info}};
    return message;
}

QJsonObject notify(int count = 1, int gapUs = 0, int first = 0)
{
    const QStringList all{
        QStringLiteral("kMRMediaRemoteNowPlayingInfoDidChangeNotification"),
        QStringLiteral("kMRMediaRemoteNowPlayingApplicationIsPlayingDidChangeNotification"),
        QStringLiteral("kMRMediaRemoteNowPlayingApplicationDidChangeNotification"),
        QStringLiteral("kMRMediaRemoteNowPlayingApplicationClientStateDidChange"),
        QStringLiteral("kMRNowPlayingPlaybackQueueChangedNotification"),
        QStringLiteral("kMRPlaybackQueueContentItemsChangedNotification"),
    };
    QJsonArray names;
    for (int i = 0; i < count; ++i)
        names.append(all[(first + i) % all.size()]);
    return {{QStringLiteral("op"), QStringLiteral("notify")}, {QStringLiteral("names"), names}, {QStringLiteral("gapUs"), gapUs}};
}

QString type(const HelperChild::Line &line)
{
    return line.json.value(QStringLiteral("type")).toString();
}

} // namespace

class TestTavricChain : public QObject
{
    Q_OBJECT

    // Starts a streaming child and waits for "ready" and its first state line;
    // on failure, `m_startFailure` says what was seen.
    std::unique_ptr<HelperChild> streaming(const QJsonObject &initial, Framework framework = Framework::Fake)
    {
        auto child = std::make_unique<HelperChild>(framework);
        child->setInitialState(initial);
        if (!child->start()) {
            m_startFailure = QStringLiteral("the child did not start");
            return nullptr;
        }
        if (!child->waitForLines(2, startupMs)) {
            m_startFailure = QStringLiteral("%1 line(s) within %2 ms, running: %3")
                                 .arg(child->lineCount()).arg(startupMs).arg(child->running());
            return nullptr;
        }
        return child;
    }

    QString m_startFailure;

private slots:
    void readyThenOneStateLine()
    {
        auto child = streaming(state(track(artworkA)));
        QVERIFY2(child, qPrintable(m_startFailure));
        QCOMPARE(child->lines().at(0).raw, QByteArray("{\"type\":\"ready\"}"));
        const QJsonObject line = child->lines().at(1).json;
        QCOMPARE(line.value(QStringLiteral("type")), QStringLiteral("state"));
        QCOMPARE(line.value(QStringLiteral("playing")), true);
        QCOMPARE(line.value(QStringLiteral("bundle")), QStringLiteral("org.example.player"));
        QCOMPARE(line.value(QStringLiteral("parentBundle")), QStringLiteral("org.example.suite"));
        QCOMPARE(line.value(QStringLiteral("appName")), QStringLiteral("Lecteur"));
        QCOMPARE(line.value(QStringLiteral("title")), QStringLiteral("Titre"));
        QCOMPARE(line.value(QStringLiteral("artist")), QStringLiteral("Artiste"));
        QCOMPARE(line.value(QStringLiteral("album")), QStringLiteral("Album"));
        QCOMPARE(line.value(QStringLiteral("duration")), 200);
        QCOMPARE(line.value(QStringLiteral("elapsed")), 83.25);
        QCOMPARE(line.value(QStringLiteral("rate")), 1);
        QCOMPARE(line.value(QStringLiteral("timestamp")), 1765432100.5);
        QVERIFY(line.value(QStringLiteral("artworkId")).toString().startsWith(QStringLiteral("40005-")));
        QCOMPARE(QByteArray::fromBase64(line.value(QStringLiteral("artwork")).toString().toLatin1()), artworkA);
        QVERIFY(child->lines().at(1).raw.contains("\"elapsed\":83.25")); // C-locale numbers
        // The fake's reports come on a socket of their own: they may still be
        // on their way when the state line is already here.
        QVERIFY(child->waitForEvent(QStringLiteral("register"), 1, answerMs));
        child->settle(200);
        QCOMPARE(child->lines().size(), 2); // nothing more without a change
        QCOMPARE(child->events(QStringLiteral("register")).size(), 1);
    }

    void burstOfNotificationsGivesOneLine()
    {
        auto child = streaming(state(track()));
        QVERIFY2(child, qPrintable(m_startFailure));
        child->control(notify(5, 2000)); // five notifications within 10 ms, from another thread
        QVERIFY(child->waitForLines(3, answerMs));
        child->settle(250);
        QCOMPARE(child->lines().size(), 3);
        const QList<QJsonObject> posted = child->events(QStringLiteral("posted"));
        QCOMPARE(posted.size(), 5);
        const QList<QJsonObject> reads = child->events(QStringLiteral("getInfo"));
        QCOMPARE(reads.size(), 2); // the start read and one for the burst
        const qint64 delay = qint64(reads.last().value(QStringLiteral("t")).toDouble() - posted.first().value(QStringLiteral("t")).toDouble());
        QVERIFY2(delay >= 80 * ms && delay < 500 * ms, qPrintable(QString::number(delay / ms)));
    }

    void everyNotificationIsObserved()
    {
        auto child = streaming(state(track()));
        QVERIFY2(child, qPrintable(m_startFailure));
        for (int name = 0; name < 6; ++name) {
            const qsizetype before = child->lines().size();
            child->control(notify(1, 0, name));
            QVERIFY2(child->waitForLines(before + 1, answerMs), qPrintable(QString::number(name)));
        }
        // A name the helper does not observe reads nothing.
        child->control({{QStringLiteral("op"), QStringLiteral("notify")},
                        {QStringLiteral("names"), QJsonArray{QStringLiteral("kSomethingElseDidChange")}}});
        QVERIFY(child->waitForEvent(QStringLiteral("posted"), 7, answerMs));
        child->settle(250);
        QCOMPARE(child->lines().size(), 8);
    }

    void artworkTravelsOncePerChange()
    {
        auto child = streaming(state(track(artworkA)));
        QVERIFY2(child, qPrintable(m_startFailure));
        struct Step
        {
            const char *what;
            std::optional<QJsonObject> info; // a new info, then a notification
            bool refresh;                    // or a "refresh" line
            std::optional<QByteArray> artworkSent;
            bool hasId;
        };
        const Step steps[] = {
            {"same artwork again", track(artworkA), false, std::nullopt, true},
            {"a track without artwork", track(), false, std::nullopt, false},
            {"the first artwork again", track(artworkA), false, artworkA, true},
            {"another artwork", track(artworkB), false, artworkB, true},
            {"refresh", std::nullopt, true, artworkB, true},
            {"and then only its identifier", track(artworkB), false, std::nullopt, true},
        };
        for (const Step &step : steps) {
            const qsizetype before = child->lines().size();
            const qint64 sent = HelperChild::monotonicNs();
            if (step.info) {
                child->control(change(*step.info));
                child->control(notify());
            } else {
                child->write("refresh\n");
            }
            QVERIFY2(child->waitForLines(before + 1, answerMs), step.what);
            const HelperChild::Line &line = child->lines().last();
            QCOMPARE(type(line), QStringLiteral("state"));
            QVERIFY2(line.json.contains(QStringLiteral("artworkId")) == step.hasId, step.what);
            QVERIFY2(line.json.contains(QStringLiteral("artwork")) == step.artworkSent.has_value(), step.what);
            if (step.artworkSent)
                QCOMPARE(QByteArray::fromBase64(line.json.value(QStringLiteral("artwork")).toString().toLatin1()), *step.artworkSent);
            if (step.refresh)
                QVERIFY2(line.ns - sent >= 330 * ms, "the answer to a command comes 250 + 80 ms later");
        }
    }

    void commands_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<QList<double>>("seeks");

        QTest::newRow("toggle") << QByteArray("cmd 2\n") << QList<int>{2} << QList<double>{};
        QTest::newRow("cmd with a word is play") << QByteArray("cmd x\n") << QList<int>{0} << QList<double>{};
        QTest::newRow("cmd alone sends nothing") << QByteArray("cmd\n") << QList<int>{} << QList<double>{};
        QTest::newRow("seek") << QByteArray("seek 83.250\n") << QList<int>{} << QList<double>{83.25};
        QTest::newRow("seek alone sets nothing") << QByteArray("seek\n") << QList<int>{} << QList<double>{};
        QTest::newRow("unknown line") << QByteArray("bonjour\n") << QList<int>{} << QList<double>{};
        // 600 bytes with the line feed: pieces of 511 and 89 bytes, each its own line.
        QByteArray longLine = "cmd 4 " + QByteArray(511 - 6, 'x');
        longLine += "  seek 7.5";
        longLine += QByteArray(600 - 1 - longLine.size(), ' ') + '\n';
        QTest::newRow("600-byte line is two pieces") << longLine << QList<int>{4} << QList<double>{7.5};
        QTest::newRow("not UTF-8 is ignored") << QByteArray("cmd \xff\n") << QList<int>{} << QList<double>{};
    }

    void commands()
    {
        QFETCH(QByteArray, input);
        QFETCH(QList<int>, sent);
        QFETCH(QList<double>, seeks);
        auto child = streaming(state(track()));
        QVERIFY2(child, qPrintable(m_startFailure));
        const qint64 written = HelperChild::monotonicNs();
        child->write(input);
        const bool ignored = QTest::currentDataTag() == QByteArray("not UTF-8 is ignored");
        if (ignored) {
            child->settle(500);
            QCOMPARE(child->lines().size(), 2);
        } else {
            QVERIFY(child->waitForLines(3, answerMs));
            QVERIFY(child->lines().last().ns - written >= 330 * ms);
            child->settle(100);
            QCOMPARE(child->lines().size(), 3); // pieces of one line share the coalesced read
        }
        QList<int> sentNow;
        for (const QJsonObject &e : child->events(QStringLiteral("send")))
            sentNow.append(e.value(QStringLiteral("command")).toInt());
        QList<double> seeksNow;
        for (const QJsonObject &e : child->events(QStringLiteral("setElapsed")))
            seeksNow.append(e.value(QStringLiteral("seconds")).toDouble());
        QCOMPARE(sentNow, sent);
        QCOMPARE(seeksNow, seeks);
    }

    void floodOfCommandsJoinsOneRead()
    {
        auto child = streaming(state(track()));
        QVERIFY2(child, qPrintable(m_startFailure));
        // 200,000 lines in one go: each used to start a timer of its own,
        // which cost quadratic time in the child and held its memory.
        QByteArray flood;
        for (int i = 0; i < 100000; ++i)
            flood += "refresh\nnothing\n";
        child->write(flood);
        QVERIFY(child->waitForLines(3, 15000));
        child->settle(600);
        QVERIFY2(child->lines().size() <= 5, qPrintable(QString::number(child->lines().size())));
        // and the child still answers at once afterwards
        const qsizetype before = child->lines().size();
        child->write("cmd 2\n");
        QVERIFY(child->waitForLines(before + 1, answerMs));
    }

    void closedOutputIsSurvived()
    {
        // The reader of the child's output is gone from the start: every
        // line fails with EPIPE instead of killing the child with SIGPIPE.
        HelperChild child(Framework::Fake);
        child.setInitialState(state(track()));
        child.setOutputClosed(true);
        QVERIFY(child.start());
        QVERIFY(child.waitForEvent(QStringLiteral("getInfo"), 1, startupMs));
        child.write("refresh\n");
        child.control(notify(1, 0));
        QVERIFY(child.waitForEvent(QStringLiteral("getInfo"), 3, answerMs)); // still reading, still alive
        child.closeInput();
        QVERIFY(child.waitForExit(startupMs));
        QCOMPARE(child.outputlessExitStatus(), 0);
    }

    void endOfInputExitsZero_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QByteArray>("lastInput");
        QTest::newRow("idle") << true << QByteArray();
        QTest::newRow("command just written") << true << QByteArray("refresh\n");
        QTest::newRow("framework never answers") << false << QByteArray("cmd 2\n");
    }

    void endOfInputExitsZero()
    {
        QFETCH(bool, answer);
        QFETCH(QByteArray, lastInput);
        HelperChild child(Framework::Fake);
        child.setInitialState(state(track(), true, answer));
        QVERIFY(child.start());
        QVERIFY(child.waitForLines(answer ? 2 : 1, startupMs));
        child.write(lastInput);
        child.closeInput();
        QVERIFY(child.waitForExit(answerMs));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    void probe_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QString>("lineType");
        QTest::addColumn<int>("status");
        QTest::newRow("a track") << true << QJsonDocument(track()).toJson() << QStringLiteral("state") << 0;
        QTest::newRow("nothing playing") << true << QByteArray("null") << QStringLiteral("state") << 0;
        QTest::newRow("no answer within 3 s") << false << QJsonDocument(track()).toJson() << QStringLiteral("timeout") << 3;
    }

    void probe()
    {
        QFETCH(bool, answer);
        QFETCH(QByteArray, info);
        QFETCH(QString, lineType);
        QFETCH(int, status);
        HelperChild child(Framework::Fake);
        QJsonObject initial = state({}, false, answer);
        initial.insert(QStringLiteral("info"), QJsonDocument::fromJson("[" + info + "]").array().first());
        child.setInitialState(initial);
        QVERIFY(child.start(QStringLiteral("orvo_probe")));
        QVERIFY(child.waitForExit(startupMs));
        QCOMPARE(child.exitCode(), status);
        QCOMPARE(child.lines().size(), 1);
        QCOMPARE(type(child.lines().first()), lineType);
        if (QTest::currentDataTag() == QByteArray("nothing playing")) {
            QCOMPARE(child.lines().first().json.value(QStringLiteral("playing")), false);
            QVERIFY(!child.lines().first().json.contains(QStringLiteral("title")));
        }
        QVERIFY(child.events(QStringLiteral("register")).isEmpty());
    }

    void withoutFramework_data()
    {
        QTest::addColumn<Framework>("framework");
        QTest::addColumn<QString>("exportName");
        for (const char *name : {"orvo_stream", "orvo_probe"}) {
            const QString exportName = QString::fromLatin1(name);
            QTest::addRow("%s, no file", name) << Framework::Missing << exportName;
            QTest::addRow("%s, not a library", name) << Framework::NotALibrary << exportName;
            QTest::addRow("%s, a required entry point missing", name) << Framework::FakeNoRegister << exportName;
        }
    }

    void withoutFramework()
    {
        QFETCH(Framework, framework);
        QFETCH(QString, exportName);
        HelperChild child(framework);
        QVERIFY(child.start(exportName));
        QVERIFY(child.waitForExit(startupMs));
        QCOMPARE(child.exitCode(), 2);
        QCOMPARE(child.lines().size(), 1);
        QCOMPARE(child.lines().first().raw, QByteArray("{\"message\":\"MediaRemote indisponible\",\"type\":\"error\"}"));
    }

    void optionalEntryPointsMissing_data()
    {
        QTest::addColumn<QJsonValue>("rate");
        QTest::addColumn<bool>("playing");
        QTest::newRow("rate above 0") << QJsonValue(QJsonObject{{QStringLiteral("real"), 1.5}}) << true;
        QTest::newRow("whole rate") << QJsonValue(QJsonObject{{QStringLiteral("int"), 1}}) << true;
        QTest::newRow("rate 0") << QJsonValue(QJsonObject{{QStringLiteral("real"), 0.0}}) << false;
        QTest::newRow("rate as text") << QJsonValue(QStringLiteral("1")) << false;
        QTest::newRow("no rate") << QJsonValue() << false;
    }

    void optionalEntryPointsMissing()
    {
        QFETCH(QJsonValue, rate);
        QFETCH(bool, playing);
        QJsonObject info = track();
        info.remove(key("kMRMediaRemoteNowPlayingInfoPlaybackRate"));
        if (!rate.isNull())
            info.insert(key("kMRMediaRemoteNowPlayingInfoPlaybackRate"), rate);
        auto child = streaming(state(info, !playing), Framework::FakeMinimal);
        QVERIFY2(child, qPrintable(m_startFailure));
        const QJsonObject line = child->lines().at(1).json;
        QCOMPARE(line.value(QStringLiteral("playing")).toBool(), playing);
        QVERIFY(!line.contains(QStringLiteral("bundle")));
        QVERIFY(!line.contains(QStringLiteral("appName")));
        QCOMPARE(line.value(QStringLiteral("title")), QStringLiteral("Titre"));
        child->write("cmd 2\nseek 4\n"); // nothing to send them to; a state line still follows
        QVERIFY(child->waitForLines(3, answerMs));
        QVERIFY(child->running());
    }

    void periodicRead()
    {
        auto child = streaming(state(track()));
        QVERIFY2(child, qPrintable(m_startFailure));
        QVERIFY(child->waitForLines(3, 6000 + answerMs));
        // Measured on the child's own reads, so that a slow reader here
        // does not stretch the gap.
        QVERIFY(child->waitForEvent(QStringLiteral("getInfo"), 2, answerMs));
        const QList<QJsonObject> reads = child->events(QStringLiteral("getInfo"));
        const qint64 gap = qint64(reads.at(1).value(QStringLiteral("t")).toDouble() - reads.at(0).value(QStringLiteral("t")).toDouble());
        QVERIFY2(gap >= 5000 * ms && gap <= 7000 * ms, qPrintable(QString::number(gap / ms)));
    }

    void numbersIgnoreTheLocale()
    {
        // A French locale of our own making: decimal comma.
        QTemporaryDir locales;
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("fr_FR"), QStringLiteral("-f"),
                                                      QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("fr_FR.UTF-8"))});
        if (!localedef.waitForFinished(30000) || !QFileInfo::exists(locales.filePath(QStringLiteral("fr_FR.UTF-8"))))
            QSKIP("localedef cannot build a French locale here");
        HelperChild child(Framework::Fake);
        child.setEnvironmentValue(QStringLiteral("LOCPATH"), locales.path());
        child.setEnvironmentValue(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
        child.setInitialState(state(track()));
        QVERIFY(child.start());
        QVERIFY(child.waitForLines(2, startupMs));
        QVERIFY(child.lines().at(1).raw.contains("\"elapsed\":83.25"));
        QVERIFY(child.lines().at(1).raw.contains("\"timestamp\":1765432100.5"));
        child.write("seek 83.250\n");
        QVERIFY(child.waitForEvent(QStringLiteral("setElapsed"), 1, answerMs));
        QCOMPARE(child.events(QStringLiteral("setElapsed")).first().value(QStringLiteral("seconds")).toDouble(), 83.25);
    }

    void exportsOnlyTheTwoFunctions()
    {
        QProcess nm;
        nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(TAVRIC_LIBRARY_PATH)});
        QVERIFY(nm.waitForFinished(10000));
        QStringList names;
        for (const QByteArray &row : nm.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = row.simplified().split(' ');
            if (fields.size() == 3)
                names.append(QString::fromLatin1(fields[1] + ' ' + fields[2]));
        }
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("T orvo_probe"), QStringLiteral("T orvo_stream")}));
    }
};

QTEST_GUILESS_MAIN(TestTavricChain)
#include "tst_TavricChain.moc"
