#include "app/CaptureFolder.h"
#include "app/UrlCommandLimiter.h"
#include "app/UrlCommandRouter.h"
#include "fakes/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

namespace {

// Writes every call as one short line, so a row states exactly what happened.
class Recorder final : public UrlCommandTarget
{
public:
    bool expanded = false;
    bool paused = false;
    QStringList calls;

    bool isIslandExpanded() const override { return expanded; }
    void expandIsland(const QString &page) override { calls << u"expand(" + page + u')'; }
    void collapseIsland() override { calls << QStringLiteral("collapse"); }
    void selectPage(const QString &page) override { calls << u"page(" + page + u')'; }
    void swipe(int direction) override { calls << u"swipe(" + QString::number(direction) + u')'; }
    void showSettings(const QString &pane) override { calls << u"settings(" + pane + u')'; }
    bool isFocusPaused() const override { return paused; }
    void startFocus() override { calls << QStringLiteral("focus.start"); }
    void pauseFocus() override { calls << QStringLiteral("focus.pause"); }
    void resumeFocus() override { calls << QStringLiteral("focus.resume"); }
    void skipFocusPhase() override { calls << QStringLiteral("focus.skip"); }
    void stopFocus() override { calls << QStringLiteral("focus.stop"); }
    void showDemo(Demo demo) override { calls << u"demo(" + QString::number(int(demo)) + u')'; }
    void capture(const QString &folder) override { calls << u"capture(" + folder + u')'; }
};

QString demo(Demo d)
{
    return u"demo(" + QString::number(int(d)) + u')';
}

} // namespace

class TestUrlCommandRouter : public QObject
{
    Q_OBJECT
private slots:
    void commands_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QStringList>("calls");
        auto row = [](const char *name, const char *url, QStringList calls, bool expanded = false, bool paused = false) {
            QTest::newRow(name) << QString::fromUtf8(url) << expanded << paused << calls;
        };
        row("open page", "veyra://open/weather", {u"expand(weather)"_qs});
        row("orvo scheme", "orvo://open/weather", {u"expand(weather)"_qs});
        row("expand alias", "veyra://expand/music", {u"expand(music)"_qs});
        row("open, no page", "veyra://open", {u"expand()"_qs});
        row("open, unknown page", "veyra://open/nowhere", {u"expand()"_qs});
        row("open, extra words ignored", "veyra://open/music/extra", {u"expand(music)"_qs});
        row("open, trailing slash", "veyra://open/", {u"expand()"_qs});
        row("open, page case differs", "veyra://open/Music", {u"expand()"_qs});
        row("command in capitals", "veyra://OPEN", {});
        row("scheme in capitals", "VEYRA://open", {});
        row("other scheme", "https://open/music", {});
        row("no words", "veyra://", {});
        row("path-only form", "veyra:open/calendar", {u"expand(calendar)"_qs});
        row("percent-encoded word", "veyra://open/%6Dusic", {u"expand(music)"_qs});
        row("close", "veyra://close", {u"collapse"_qs});
        row("collapse", "veyra://collapse", {u"collapse"_qs});
        row("toggle collapsed", "veyra://toggle", {u"expand()"_qs});
        row("toggle expanded", "veyra://toggle", {u"collapse"_qs}, true);
        row("page", "veyra://page/weather", {u"page(weather)"_qs});
        row("page, unknown", "veyra://page/nowhere", {});
        row("page, none", "veyra://page", {});
        row("next", "orvo://next", {u"swipe(1)"_qs});
        row("previous", "veyra://previous", {u"swipe(-1)"_qs});
        row("settings", "veyra://settings", {u"settings()"_qs});
        row("settings pane", "veyra://settings/claude", {u"settings(claude)"_qs});
        row("settings unknown pane", "veyra://settings/Claude", {u"settings()"_qs});
        row("settings about", "veyra://settings/about", {u"settings(about)"_qs});
        row("focus start", "veyra://focus/start", {u"focus.start"_qs});
        row("focus pause running", "veyra://focus/pause", {u"focus.pause"_qs});
        row("focus pause paused", "veyra://focus/pause", {u"focus.resume"_qs}, false, true);
        row("focus skip", "veyra://focus/skip", {u"focus.skip"_qs});
        row("focus stop", "veyra://focus/stop", {u"focus.stop"_qs});
        row("focus bare", "veyra://focus", {u"expand(focus)"_qs});
        row("focus unknown", "veyra://focus/restart", {u"expand(focus)"_qs});
        row("demo volume", "orvo://demo/volume", {demo(Demo::Volume)});
        row("demo charging", "veyra://demo/charging", {demo(Demo::Charging)});
        row("demo unplugged", "veyra://demo/unplugged", {demo(Demo::Unplugged)});
        row("demo airpods", "veyra://demo/airpods", {demo(Demo::AirPods)});
        row("demo claude", "veyra://demo/claude", {demo(Demo::Claude)});
        row("demo codex", "veyra://demo/codex", {demo(Demo::Codex)});
        row("demo slack", "veyra://demo/slack", {demo(Demo::Slack)});
        row("demo lowbattery", "veyra://demo/lowbattery", {demo(Demo::LowBattery)});
        row("demo drive", "veyra://demo/drive", {demo(Demo::Drive)});
        row("demo bare", "veyra://demo", {});
        row("demo other", "veyra://demo/other", {});
        row("demo capitals", "veyra://demo/Volume", {});
        row("unknown command", "veyra://launch", {});
    }
    void commands()
    {
        QFETCH(QString, url);
        QFETCH(bool, expanded);
        QFETCH(bool, paused);
        QFETCH(QStringList, calls);
        Recorder target;
        target.expanded = expanded;
        target.paused = paused;
        UrlCommandRouter::handle(url, target);
        QCOMPARE(target.calls, calls);
    }

    void paneNamesAreTheSettingsPanes()
    {
        QCOMPARE(UrlCommandRouter::paneNames(),
                 QStringList({u"general"_qs, u"connections"_qs, u"island"_qs, u"music"_qs, u"weather"_qs, u"calendar"_qs,
                              u"focus"_qs, u"sound"_qs, u"devices"_qs, u"slack"_qs, u"claude"_qs, u"codex"_qs,
                              u"about"_qs}));
    }

    // Capture folders, checked against a private root so the test owns every path.
    void captureFolder_data()
    {
        QTest::addColumn<QString>("dir");      // relative to the base; "" = no dir item
        QTest::addColumn<QString>("expected"); // relative to the base
        QTest::addColumn<bool>("asIs");        // `dir` asked as it is, from the root as working directory
        QTest::newRow("no dir") << QString() << u"root/Orvo-capture"_qs << false;
        QTest::newRow("inside") << u"root/x"_qs << u"root/x"_qs << false;
        QTest::newRow("the root itself") << u"root"_qs << u"root"_qs << false;
        QTest::newRow("nested, created") << u"root/a/b"_qs << u"root/a/b"_qs << false;
        QTest::newRow("climbs out") << u"root/../elsewhere"_qs << u"root/Orvo-capture"_qs << false;
        QTest::newRow("outside") << u"elsewhere"_qs << u"root/Orvo-capture"_qs << false;
        QTest::newRow("sibling with root as prefix") << u"rootother/x"_qs << u"root/Orvo-capture"_qs << false;
        QTest::newRow("link out of the root") << u"root/out/x"_qs << u"root/Orvo-capture"_qs << false;
        // The folder handed over is the real one: the link could be turned
        // elsewhere before the capture is written.
        QTest::newRow("link inside the root") << u"root/in/x"_qs << u"root/real/x"_qs << false;
        // Names a link can carry (%00, %0A) that no one means: refused before
        // anything is made.
        QTest::newRow("NUL in the name") << u"root/a"_qs + QChar(0) + u"b/c"_qs << u"root/Orvo-capture"_qs << false;
        QTest::newRow("line break in the name") << u"root/a\nb"_qs << u"root/Orvo-capture"_qs << false;
        QTest::newRow("escape in the name") << u"root/a\x1b[2Jb"_qs << u"root/Orvo-capture"_qs << false;
        QTest::newRow("part too long") << u"root/x/"_qs + QString(300, u'y') << u"root/Orvo-capture"_qs << false;
        // Relative requests are read against the working directory, whatever
        // their first character: Qt takes a name starting with ':' for one of
        // its resources (such a folder was made from the file system's root).
        const QString colon = u":orvo-test-"_qs + QString::number(QCoreApplication::applicationPid());
        QTest::newRow("relative") << u"a/b"_qs << u"root/a/b"_qs << true;
        QTest::newRow("relative, starts with a colon") << colon + u"/x"_qs << u"root/"_qs + colon + u"/x"_qs << true;
        QTest::newRow("colon, then climbs back") << colon + u"/../y"_qs << u"root/y"_qs << true;
        QTest::newRow("colon, then climbs out") << colon + u"/../../elsewhere"_qs << u"root/Orvo-capture"_qs << true;
        // A link whose target changes with the process: handed over resolved.
        QTest::newRow("the working directory's link") << u"/proc/self/cwd/z"_qs << u"root/z"_qs << true;
    }
    void captureFolder()
    {
        QFETCH(QString, dir);
        QFETCH(QString, expected);
        QFETCH(bool, asIs);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString b = QFileInfo(base.path()).canonicalFilePath();
        QVERIFY(QDir(b).mkpath(u"root/real"_qs));
        QVERIFY(QDir(b).mkpath(u"elsewhere"_qs));
        QVERIFY(QFile::link(b + u"/elsewhere", b + u"/root/out"));
        QVERIFY(QFile::link(b + u"/root/real", b + u"/root/in"));
        const QStringList before = QDir(b + u"/root"_qs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        const QString working = QDir::currentPath();
        QVERIFY(QDir::setCurrent(b + u"/root"));
        const QString asked = dir.isEmpty() ? QString() : asIs ? dir : b + u'/' + dir;
        const auto chosen = CaptureFolder::prepare(asked, {b + u"/root"}, b + u"/root/Orvo-capture");
        QVERIFY(QDir::setCurrent(working));
        const QString top = u'/' + dir.section(u'/', 0, 0);
        const bool madeAtTop = asIs && dir.startsWith(u':') && QFileInfo(top).isDir();
        if (madeAtTop)
            QDir(top).removeRecursively();
        QVERIFY(!madeAtTop);
        QVERIFY(chosen);
        QCOMPARE(*chosen, QDir::cleanPath(b + u'/' + expected));
        // Nothing else appeared in the root: a refused name leaves no folder.
        QStringList added = QDir(b + u"/root"_qs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        for (const QString &name : before)
            added.removeOne(name);
        const QString made = expected.section(u'/', 1, 1);
        QVERIFY2(added.isEmpty() || added == QStringList{made}, qPrintable(added.join(u", ")));
        QVERIFY(QFileInfo(*chosen).isDir());
        QVERIFY(!QFileInfo::exists(b + u"/elsewhere/x"));
        if (expected != u"root") {
            const auto perms = QFileInfo(*chosen).permissions();
            QCOMPARE(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                     QFile::Permissions());
        }
    }

    // The default folder is the user's own, under the runtime folder, never a
    // fixed name in the shared /tmp.
    void captureDefaultFolderIsPrivate()
    {
        QTemporaryDir runtime;
        QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        const auto restore = qScopeGuard([&] {
            if (before.isNull())
                qunsetenv("XDG_RUNTIME_DIR");
            else
                qputenv("XDG_RUNTIME_DIR", before);
        });
        QCOMPARE(CaptureFolder::defaultFolder(), runtime.path() + u"/Orvo-capture"_qs);
        const auto chosen = CaptureFolder::prepare(QString());
        QVERIFY(chosen);
        QCOMPARE(*chosen, CaptureFolder::defaultFolder());
        QCOMPARE(QFileInfo(*chosen).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                     | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    }

    // A folder another user made ahead of us (a shared /tmp) is never used,
    // be it the asked one or the default.
    void captureRefusesAForeignFolder()
    {
        QTemporaryDir base;
        const QString b = QFileInfo(base.path()).canonicalFilePath();
        QVERIFY(QDir(b).mkpath(u"root/theirs"_qs));
        QVERIFY(QDir(b).mkpath(u"root/Orvo-capture"_qs));
        if (::chown(QFile::encodeName(b + u"/root/theirs").constData(), 65534, 65534) != 0)
            QSKIP("changing a folder's owner needs root");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"belongs to another user"_qs));
        QCOMPARE(CaptureFolder::prepare(b + u"/root/theirs/x", {b + u"/root"}, b + u"/root/Orvo-capture"),
                 std::optional(b + u"/root/Orvo-capture"));
        QVERIFY(!QFileInfo::exists(b + u"/root/theirs/x") || !CaptureFolder::isOurs(b + u"/root/theirs"));
        QVERIFY(::chown(QFile::encodeName(b + u"/root/Orvo-capture").constData(), 65534, 65534) == 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"belongs to another user"_qs));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no usable folder"_qs));
        QCOMPARE(CaptureFolder::prepare(QString(), {b + u"/root"}, b + u"/root/Orvo-capture"), std::nullopt);
    }

    // The URL form reaches the same check (with the real temporary roots).
    void captureUrl()
    {
        const QString tmp = QDir::tempPath();
        Recorder target;
        UrlCommandRouter::handle(u"veyra://capture?dir=/etc/x"_qs, target);
        QCOMPARE(target.calls, QStringList{u"capture(" + CaptureFolder::defaultFolder() + u')'});
        target.calls.clear();
        QTemporaryDir inside(tmp + u"/orvo-url-XXXXXX");
        UrlCommandRouter::handle(u"veyra://capture?dir=" + inside.path() + u"/sub&dir=/etc", target);
        QCOMPARE(target.calls, QStringList{u"capture(" + inside.path() + u"/sub)"});
        target.calls.clear();
        UrlCommandRouter::handle(u"veyra://capture?dir=" + tmp + u"/../etc", target);
        QCOMPARE(target.calls, QStringList{u"capture(" + CaptureFolder::defaultFolder() + u')'});
    }

    // Bursts from outside are cut; a steady pace never is; captures have a
    // much smaller budget of their own.
    void burstLimit()
    {
        using namespace std::chrono_literals;
        ManualClock clock;
        clock.install();
        UrlCommandLimiter limiter;
        int admitted = 0;
        for (int n = 0; n < 100; ++n)
            admitted += limiter.admit(u"demo"_qs);
        QCOMPARE(admitted, UrlCommandLimiter::commandBudget.burst);
        QCOMPARE(limiter.dropped(), 100 - admitted);
        clock.advance(500ms);
        QVERIFY(limiter.admit(u"demo"_qs));
        QCOMPARE(limiter.dropped(), 0);
        QVERIFY(!limiter.admit(u"demo"_qs));

        // A script's pace, two commands a second for a minute: all pass.
        clock.advance(20s);
        for (int n = 0; n < 120; ++n) {
            QVERIFY2(limiter.admit(u"next"_qs), qPrintable(QString::number(n)));
            clock.advance(500ms);
        }

        clock.advance(60s);
        for (int n = 0; n < UrlCommandLimiter::captureBudget.burst; ++n)
            QVERIFY(limiter.admit(u"capture"_qs));
        QVERIFY(!limiter.admit(u"capture"_qs));
        QVERIFY(limiter.admit(u"open"_qs)); // other commands keep their budget
        clock.advance(UrlCommandLimiter::captureBudget.refill);
        QVERIFY(limiter.admit(u"capture"_qs));
        QVERIFY(!limiter.admit(u"capture"_qs));

        // A clock set back refills nothing and breaks nothing.
        clock.setNow(clock.now().addSecs(-3600));
        QVERIFY(!limiter.admit(u"capture"_qs));
        QVERIFY(limiter.admit(u"open"_qs));
    }
};

QTEST_GUILESS_MAIN(TestUrlCommandRouter)
#include "tst_UrlCommandRouter.moc"
