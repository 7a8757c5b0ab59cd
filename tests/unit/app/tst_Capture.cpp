#include "app/CaptureReport.h"
#include "app/WindowCapture.h"
#include "fakes/ManualClock.h"
#include "fakes/TestMain.h"
#include "fakes/TestSettings.h"
#include "island/IslandModel.h"
#include "platform/IslandPanel.h"
#include "platform/WindowList.h"
#include "services/Services.h"
#include "services/slack/NotificationDatabase.h"
#include "shared/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Services of their own, on a private settings store and the manual clock.
struct Fixture {
    explicit Fixture(bool demo)
    {
        clock.install();
        settings = std::make_unique<TestSettings>(TestSettings::Options{.slackInstalled = true});
        services = std::make_unique<Services>(*settings);
        if (demo)
            services->applyDemo();
        model = std::make_unique<IslandModel>(*services);
        model->setGeometry(NotchGeometry{QRectF(0, 0, 1470, 956), QSizeF(180, 32), true});
    }
    ManualClock clock;
    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<Services> services;
    std::unique_ptr<IslandModel> model;
};

// What the Slack service's reader of the notification store says of it.
QString slackDb(const Services &services)
{
    return u"slack.db "_s + services.slack()->database().diagnostics(u"com.tinyspeck.slackmacgap"_s);
}

} // namespace

// The state report: its lines, their order and the value notation.
class TestCaptureReport : public QObject
{
    Q_OBJECT

private slots:
    void notation_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole number") << CaptureReport::decimal(52.0) << u"52.0"_s;
        QTest::newRow("fraction") << CaptureReport::decimal(0.62) << u"0.62"_s;
        QTest::newRow("float volume") << CaptureReport::decimal(0.62f) << u"0.62"_s;
        QTest::newRow("negative") << CaptureReport::decimal(-1.0) << u"-1.0"_s;
        QTest::newRow("size") << CaptureReport::size(QSizeF(179, 32.5)) << u"(179.0, 32.5)"_s;
        QTest::newRow("frame") << CaptureReport::frame(QRectF(-4, 0, 800, 580)) << u"(-4.0, 0.0, 800.0, 580.0)"_s;
        QTest::newRow("texts") << CaptureReport::texts({u"a"_s, u"b c"_s}) << u"[\"a\", \"b c\"]"_s;
        QTest::newRow("no texts") << CaptureReport::texts({}) << u"[]"_s;
        QTest::newRow("integers") << CaptureReport::integers({82, 79}) << u"[82, 79]"_s;
        QTest::newRow("date")
            << CaptureReport::date(QDateTime(QDate(2026, 3, 14), QTime(9, 41, 5), Qt::UTC))
            << u"2026-03-14 09:41:05 +0000"_s;
    }
    void notation()
    {
        QFETCH(QString, written);
        QFETCH(QString, expected);
        QCOMPARE(written, expected);
    }

    void demoServices()
    {
        Fixture f(true);
        const QList<CaptureReport::WindowInfo> windows{
            {u"Veyra"_s, true, QRectF(375, 0, 720, 300)},
            {u"Réglages de Veyra"_s, false, QRectF(10, 20, 800, 580)},
        };
        const QStringList lines = CaptureReport::lines(*f.model, *f.services, windows);
        // The demo data, as a user would attach it to a report.
        const QStringList expected{
            u"island.state=collapsed page=music compact=music transient=-"_s,
            u"island.size=(296.0, 32.0) notch=(180.0, 32.0) hasNotch=true"_s,
            u"music.backend=idle item=Lumière d'été — Les Marées playing=true"_s,
            u"weather=Paris 12.0 status=idle location=0"_s,
            u"audio=AirPods Pro volume=0.62 outputs=3"_s,
            u"power=PowerState(hasBattery: true, level: 87, isCharging: true, isPluggedIn: true, isCharged: false, "
            "minutesToEmpty: nil, minutesToFull: Optional(34), lowPowerMode: false)"_s,
            u"devices=[\"AirPods Pro [82, 79, 46]\", \"Magic Mouse [64]\"] drives=[\"Archives\"] "
            "displays=[\"Studio Display\"]"_s,
            u"claude.status=ok detected=true usage=42.0"_s,
            u"codex.status=ok detected=true usage=5h=23.0 week=48.0 plan=plus observed=live"_s,
            u"slack.running=true badge=3 access=granted notifications=3"_s,
            slackDb(*f.services),
            u"pages=[\"music\", \"weather\", \"calendar\", \"focus\", \"sound\", \"devices\", \"shelf\", "
            "\"slack\", \"claude\"]"_s,
            u"focus=focus paused=false session=1/3 remaining=434"_s,
            u"calendar.access=granted events=3 google=true"_s,
            u"shelf=4 dropZones=true dropMode=false"_s,
            u"window \"Veyra\" visible=true frame=(375.0, 0.0, 720.0, 300.0)"_s,
            u"window \"Réglages de Veyra\" visible=false frame=(10.0, 20.0, 800.0, 580.0)"_s,
        };
        for (int i = 0; i < std::min(lines.size(), expected.size()); ++i)
            QCOMPARE(lines.at(i), expected.at(i));
        QCOMPARE(lines.size(), expected.size());
    }

    void idleServices()
    {
        // Nothing started, nothing loaded: every absent value is "-".
        Fixture f(false);
        const QStringList lines = CaptureReport::lines(*f.model, *f.services, {});
        QCOMPARE(lines.size(), 15);
        QCOMPARE(lines.at(0), u"island.state=collapsed page=music compact=- transient=-"_s);
        QVERIFY2(lines.at(2).endsWith(u" item=-"_s), qPrintable(lines.at(2)));
        QVERIFY2(lines.at(3).startsWith(u"weather=- status="_s), qPrintable(lines.at(3)));
        QVERIFY2(lines.at(4).startsWith(u"audio=- volume="_s), qPrintable(lines.at(4)));
        QVERIFY2(lines.at(7).endsWith(u" usage=-"_s), qPrintable(lines.at(7)));
        QVERIFY2(lines.at(8).endsWith(u" usage=-"_s), qPrintable(lines.at(8)));
        QVERIFY2(lines.at(9).contains(u" badge=- "_s), qPrintable(lines.at(9)));
        QCOMPARE(lines.at(10), slackDb(*f.services));
    }
};

// The files of a capture: the report and the pictures of visible windows.
class TestWindowCapture : public QObject
{
    Q_OBJECT

    static QQuickWindow *coloured(QQuickWindow *window, const QColor &colour, const QString &title)
    {
        window->setColor(colour);
        window->setTitle(title);
        window->resize(160, 90);
        return window;
    }

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void writesVisibleWindowsOnly()
    {
        Fixture f(true);
        // In creation order: the island panel, a hidden window, a shown one.
        IslandPanel panel;
        coloured(&panel, Qt::blue, u"Veyra"_s);
        QQuickWindow hidden;
        coloured(&hidden, Qt::green, u"Caché"_s);
        QQuickWindow settings;
        coloured(&settings, Qt::red, u"Réglages de Veyra"_s);
        WindowList::add(&panel);
        WindowList::add(&hidden);
        WindowList::add(&settings);
        panel.show();
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));

        QTemporaryDir dir;
        const QString outside = dir.filePath(u"outside.txt"_s);
        QFile seed(outside);
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write("keep");
        seed.close();
        const QString folder = dir.filePath(u"capture"_s);
        QVERIFY(QDir().mkpath(folder));
        // A link planted under one of the names is replaced, not followed.
        QVERIFY(QFile::link(outside, folder + u"/window-2.png"_s));

        const auto windows = WindowList::windows();
        QCOMPARE(windows.size(), 3);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^capture written to .*capture \\(state.txt, island.png, "
                                                           u"window-2.png, window-2.pdf, window-2-layers.png\\)$"_s));
        WindowCapture::capture(folder, *f.model, *f.services, windows);

        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        QCOMPARE(names, (QStringList{u"island.png"_s, u"state.txt"_s, u"window-2-layers.png"_s, u"window-2.pdf"_s,
                                     u"window-2.png"_s}));
        for (const QString &name : std::as_const(names)) {
            const QFileInfo info(folder + u'/' + name);
            QVERIFY2(!info.isSymLink(), qPrintable(name));
            QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                     QFile::Permissions());
        }
        QFile kept(outside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep"));

        const QImage island(folder + u"/island.png"_s);
        QVERIFY(!island.isNull());
        QCOMPARE(island.pixelColor(island.width() / 2, island.height() / 2), QColor(Qt::blue));
        const QImage shown(folder + u"/window-2.png"_s);
        QCOMPARE(shown.size(), QSize(160, 90) * settings.devicePixelRatio());
        QCOMPARE(shown.pixelColor(80, 45), QColor(Qt::red));
        const QImage layers(folder + u"/window-2-layers.png"_s);
        QCOMPARE(layers.size(), shown.size());
        QCOMPARE(layers.pixelColor(80, 45), QColor(Qt::red));
        QFile pdf(folder + u"/window-2.pdf"_s);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));

        QFile state(folder + u"/state.txt"_s);
        QVERIFY(state.open(QIODevice::ReadOnly));
        const QString report = QString::fromUtf8(state.readAll());
        QVERIFY(!report.endsWith(u'\n'));
        const QStringList lines = report.split(u'\n');
        QCOMPARE(lines.size(), 18);
        QVERIFY2(lines.at(15).startsWith(u"window \"Veyra\" visible=true frame=("_s), qPrintable(lines.at(15)));
        QCOMPARE(lines.at(16), u"window \"Caché\" visible=false frame="_s + CaptureReport::frame(hidden.geometry()));
        QVERIFY2(lines.at(17).startsWith(u"window \"Réglages de Veyra\" visible=true"_s), qPrintable(lines.at(17)));

        // A second run into the same folder replaces the files: the window
        // now hidden keeps its old pictures, its report line changes.
        settings.hide();
        WindowCapture::capture(folder, *f.model, *f.services, WindowList::windows());
        QFile again(folder + u"/state.txt"_s);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(again.readAll()).split(u'\n').at(17).contains(u"visible=false"_s));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 5);
    }

    void unusableFolderWritesNothing()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(u"real"_s);
        QVERIFY(QDir().mkpath(real));
        const QString link = dir.filePath(u"link"_s);
        QVERIFY(QFile::link(real, link));
        // The folder itself must not be a link.
        QVERIFY(!WindowCapture::writePrivate(link, u"state.txt"_s, "x"));
        QVERIFY(!WindowCapture::writePrivate(dir.filePath(u"missing"_s), u"state.txt"_s, "x"));
        QVERIFY(!WindowCapture::writePrivate(real, u"../escape.txt"_s, "x"));
        QVERIFY(QDir(real).isEmpty());
        QVERIFY(WindowCapture::writePrivate(real, u"state.txt"_s, "x"));

        // A capture that writes nothing says so in the log, never "written".
        Fixture f(true);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^capture: nothing written to .*missing \\(failed: state.txt\\)$"_s));
        WindowCapture::capture(dir.filePath(u"missing"_s), *f.model, *f.services, {});
    }
};

ORVO_TEST_MAIN(QGuiApplication, TestCaptureReport, TestWindowCapture)
#include "tst_Capture.moc"
