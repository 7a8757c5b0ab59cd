#include "DragSourceWindow.h"
#include "X11TestTools.h"
#include "island/IslandController.h"
#include "island/IslandModel.h"
#include "platform/IslandPanel.h"
#include "platform/X11PointerSource.h"
#include "shared/AppSettings.h"
#include "services/Services.h"
#include "shared/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <memory>

using namespace X11TestTools;
using namespace Qt::StringLiterals;

// The island on a real X server with a compositor, driven by xdotool like a
// user: resting over the notch opens it, a click elsewhere closes it, the
// wheel turns its pages and a file dragged from another program opens the
// drop zones and lands on the shelf. Screenshots of each step are kept in
// <build>/artefacts/tst_islandpointerx11.
class TestIslandPointerX11 : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    AppSettings *settings = nullptr;
    std::unique_ptr<Services> services;
    std::unique_ptr<IslandModel> model;
    std::unique_ptr<IslandController> controller;
    std::unique_ptr<X11PointerSource> source;

    QPoint islandCentre() const { return QPoint(960, int(model->size().height() / 2)); }

    static void screenshot(const QString &name)
    {
        QTest::qWait(300); // let the animation settle
        QDir().mkpath(QStringLiteral(ORVO_ARTEFACTS));
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QVERIFY(shot.save(QStringLiteral(ORVO_ARTEFACTS "/") + name + u".png"_s));
    }

    // Moves the pointer to `target` from where it is, by relative steps.
    static void glideTo(QPoint target, int steps = 6)
    {
        const QPoint from = QCursor::pos();
        QVERIFY(moveBy(target - from, steps, 40));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toUtf8());
        settings = &AppSettings::shared();
        settings->setOpenMode(SettingsEnums::OpenMode::Hover);
        settings->setHoverDelay(0.18);
        settings->setCollapseOnLeave(false); // this test closes by clicking elsewhere
        settings->setDropZones(true);
        services = std::make_unique<Services>(*settings);
        model = std::make_unique<IslandModel>(*services);
        controller = std::make_unique<IslandController>(*model, *settings);
        controller->panel().orderFrontRegardless();
        source = std::make_unique<X11PointerSource>();
        controller->attachPointer(*source);
        QVERIFY(QTest::qWaitForWindowExposed(&controller->panel()));
        QVERIFY(moveTo(QPoint(400, 600)));
    }
    void cleanupTestCase()
    {
        controller.reset();
        source.reset();
        model.reset();
        services.reset();
    }

    void restingOverTheNotchOpens()
    {
        glideTo(islandCentre());
        QTRY_COMPARE(model->state(), IslandModel::State::Expanded);
        screenshot(u"1-hover-opened"_s);
    }

    void wheelTurnsPages()
    {
        QCOMPARE(model->state(), IslandModel::State::Expanded);
        const IslandPage before = model->selectedPage();
        QVERIFY(xdotool({u"click"_s, u"5"_s})); // one notch down: next page
        QTRY_VERIFY(model->selectedPage() != before);
        screenshot(u"2-wheel-next-page"_s);
    }

    // A touch screen or a tablet presses with no motion before: the pointer
    // jumps onto the island and clicks at once.
    void pressWithoutMotionOnTheIsland()
    {
        glideTo(QPoint(400, 700));
        QTRY_VERIFY(!controller->pointer()->mouseInside());
        QCOMPARE(model->state(), IslandModel::State::Expanded);
        QSignalSpy pressed(source.get(), &PointerSource::pressed);
        const QPoint at = islandCentre();
        QVERIFY(xdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s}));
        QTRY_COMPARE(pressed.count(), 1);
        QVERIFY(controller->pointer()->mouseInside());
        QVERIFY(!controller->pointer()->clickAwayPending());
        QCOMPARE(model->state(), IslandModel::State::Expanded);
    }

    void clickElsewhereCloses()
    {
        glideTo(QPoint(400, 700));
        QCOMPARE(model->state(), IslandModel::State::Expanded);
        QVERIFY(xdotool({u"click"_s, u"1"_s}));
        QTRY_COMPARE(model->state(), IslandModel::State::Collapsed);
        screenshot(u"3-click-elsewhere-closed"_s);
    }

    void fileDragOpensDropZonesAndDrops()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"note.txt"_s);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("bonjour\n");
        f.close();

        std::unique_ptr<QProcess> helper(
            startHelper({u"--drag-source"_s, u"300"_s, u"500"_s, u"files"_s, file}));
        QVERIFY(!waitForLine(helper.get(), "ready").isEmpty());
        glideTo(QPoint(360, 560));
        QVERIFY(xdotool({u"mousedown"_s, u"1"_s}));
        QVERIFY(moveBy(QPoint(40, 0), 4, 40));
        QVERIFY(!model->dropMode());
        glideTo(islandCentre() + QPoint(0, 10), 10);
        QTRY_VERIFY(model->dropMode());
        // Onto the shelf card, right of the island's centre line.
        glideTo(islandCentre() + QPoint(70, 10), 4);
        screenshot(u"4-drop-zones-open"_s);
        QVERIFY(xdotool({u"mouseup"_s, u"1"_s}));
        const QByteArray dropped = waitForLine(helper.get(), "dropped");
        QCOMPARE(dropped, QByteArray("dropped 1")); // Qt::CopyAction: the island took the files
        QTRY_COMPARE(services->shelf()->count(), 1);
        QCOMPARE(services->shelf()->items().first().path, file);
        QTRY_VERIFY(!model->dropMode());
        screenshot(u"5-dropped"_s);
        helper->terminate();
        helper->waitForFinished(3000);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--drag-source") == 0)
        return DragSourceWindow::run(argc, argv);
    QApplication app(argc, argv);
    TestIslandPointerX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_IslandPointerX11.moc"
