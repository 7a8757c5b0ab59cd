#include "DragSourceWindow.h"
#include "X11TestTools.h"

#include "island/IslandController.h"
#include "island/IslandModel.h"
#include "platform/IslandPanel.h"
#include "platform/X11PointerSource.h"
#include "services/Services.h"
#include "shared/AppSettings.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>

using namespace X11TestTools;
using namespace Qt::StringLiterals;

namespace {

// Another program's window that takes any drop and prints "received" and
// the dropped URLs.
class DropTargetWindow : public QRasterWindow
{
public:
    DropTargetWindow() { setFlags(Qt::Window | Qt::FramelessWindowHint); }

    static int run(int argc, char **argv)
    {
        QGuiApplication app(argc, argv);
        const QStringList args = app.arguments();
        if (args.size() < 4)
            return 2;
        DropTargetWindow window;
        window.setGeometry(args.at(2).toInt(), args.at(3).toInt(), 200, 200);
        window.show();
        return app.exec();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(QPoint(), size()), QColor(0x30, 0xa0, 0x50));
    }
    void exposeEvent(QExposeEvent *event) override
    {
        QRasterWindow::exposeEvent(event);
        if (isExposed() && !m_ready) {
            m_ready = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(e);
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(e);
            QStringList urls;
            for (const QUrl &url : drop->mimeData()->urls())
                urls.append(QString::fromLatin1(url.toEncoded()));
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            std::printf("received %s\n", urls.join(u' ').toUtf8().constData());
            std::fflush(stdout);
            return true;
        }
        return QRasterWindow::event(e);
    }

private:
    bool m_ready = false;
};

} // namespace

// The shelf on a real X server with a compositor, driven by xdotool: a file
// dragged from another program onto the shelf card lands on the shelf and
// shows on the shelf page; a tile of the page dragged out of the island
// reaches another program as the file's URL. Screenshots are kept in
// <build>/artefacts/tst_shelfdragx11.
class TestShelfDragX11 : public QObject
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
        QTest::qWait(300);
        QDir().mkpath(QStringLiteral(ORVO_ARTEFACTS));
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QVERIFY(shot.save(QStringLiteral(ORVO_ARTEFACTS "/") + name + u".png"_s));
    }
    static void glideTo(QPoint target, int steps = 6)
    {
        QVERIFY(moveBy(target - QCursor::pos(), steps, 40));
    }
    QString file(const QString &name)
    {
        const QString path = home.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("bonjour\n");
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toUtf8());
        settings = &AppSettings::shared();
        settings->setOpenMode(SettingsEnums::OpenMode::Click);
        settings->setCollapseOnLeave(false);
        settings->setDropZones(true);
        services = std::make_unique<Services>(*settings);
        Services::setQmlInstance(services.get()); // the views read this shelf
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
        Services::setQmlInstance(nullptr);
        services.reset();
    }

    void fileDroppedOnTheShelfCardShowsOnThePage()
    {
        const QString path = file(u"Rapport final.txt"_s);
        std::unique_ptr<QProcess> helper(startHelper({u"--drag-source"_s, u"300"_s, u"500"_s, u"files"_s, path}));
        QVERIFY(!waitForLine(helper.get(), "ready").isEmpty());
        glideTo(QPoint(360, 560));
        QVERIFY(xdotool({u"mousedown"_s, u"1"_s}));
        QVERIFY(moveBy(QPoint(40, 0), 4, 40));
        glideTo(islandCentre() + QPoint(0, 10), 10);
        QTRY_VERIFY(model->dropMode());
        glideTo(islandCentre() + QPoint(70, 10), 4); // the shelf card
        screenshot(u"1-over-the-shelf-card"_s);
        QVERIFY(xdotool({u"mouseup"_s, u"1"_s}));
        QCOMPARE(waitForLine(helper.get(), "dropped"), QByteArray("dropped 1"));
        QTRY_COMPARE(services->shelf()->count(), 1);
        QCOMPARE(services->shelf()->items().first().path, path);
        QTRY_VERIFY(!model->dropMode());
        helper->terminate();
        helper->waitForFinished(3000);

        model->expand(IslandPage::Shelf);
        QTRY_COMPARE(model->state(), IslandModel::State::Expanded);
        screenshot(u"2-on-the-shelf-page"_s);
    }

    void tileDraggedOutReachesAnotherProgram()
    {
        QCOMPARE(model->state(), IslandModel::State::Expanded);
        std::unique_ptr<QProcess> target(startHelper({u"--drop-target"_s, u"300"_s, u"500"_s}));
        QVERIFY(!waitForLine(target.get(), "ready").isEmpty());
        // The first tile: page area 22 points in, 4 points of tile padding,
        // below the header as high as the notch.
        const int left = 960 - int(model->size().width() / 2);
        const QPoint tile(left + 22 + 37, int(model->notchSize().height()) + 8 + 23);
        glideTo(tile, 8);
        // The island runs the drag in a nested event loop of this process,
        // so the whole gesture is one xdotool run of its own.
        const QPoint end(400, 600);
        QStringList gesture{u"mousedown"_s, u"1"_s};
        auto step = [&gesture](QPoint delta) {
            gesture << u"mousemove_relative"_s << u"--"_s << QString::number(delta.x()) << QString::number(delta.y())
                    << u"sleep"_s << u"0.05"_s;
        };
        for (int i = 0; i < 4; ++i)
            step(QPoint(0, 5));
        const QPoint rest = end - (tile + QPoint(0, 20));
        for (int i = 0; i < 12; ++i)
            step(rest / 12);
        gesture << u"sleep"_s << u"0.5"_s << u"mouseup"_s << u"1"_s;
        QProcess pointer;
        pointer.start(u"xdotool"_s, gesture);
        QVERIFY(pointer.waitForStarted());
        const QByteArray received = waitForLine(target.get(), "received", 15000);
        QTRY_COMPARE_WITH_TIMEOUT(pointer.state(), QProcess::NotRunning, 10000);
        screenshot(u"3-tile-dropped-on-the-target"_s);
        QCOMPARE(received.trimmed(), "received " + QUrl::fromLocalFile(home.filePath(u"Rapport final.txt"_s)).toEncoded());
        QVERIFY(!model->dropMode()); // the island's own drag opened no drop zones
        QCOMPARE(services->shelf()->count(), 1);
        target->terminate();
        target->waitForFinished(3000);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--drag-source") == 0)
        return DragSourceWindow::run(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--drop-target") == 0)
        return DropTargetWindow::run(argc, argv);
    QApplication app(argc, argv);
    TestShelfDragX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ShelfDragX11.moc"
