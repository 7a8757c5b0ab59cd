#include "app/Launcher.h"
#include "platform/IslandPanel.h"
#include "platform/X11Display.h"

#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QMouseEvent>
#include <QProcess>
#include <QRasterWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <unistd.h>

// The island panel, and the end of the process when the display goes, on a
// real X server (Xvfb, no window manager).
namespace {

xcb_connection_t *conn()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

QList<QRect> shapeRects(const QWindow &w, xcb_shape_kind_t kind)
{
    QList<QRect> list;
    auto *reply = xcb_shape_get_rectangles_reply(conn(), xcb_shape_get_rectangles(conn(), w.winId(), kind), nullptr);
    if (!reply)
        return list;
    const xcb_rectangle_t *r = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        list << QRect(r[i].x, r[i].y, r[i].width, r[i].height);
    std::free(reply);
    return list;
}

// A window's text property as the server holds it.
QByteArray textProperty(quint32 window, const char *name, const char *type)
{
    const auto atom = [](const char *n) {
        auto *reply = xcb_intern_atom_reply(conn(), xcb_intern_atom(conn(), 0, uint16_t(std::strlen(n)), n), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    };
    auto *reply = xcb_get_property_reply(
        conn(), xcb_get_property(conn(), 0, window, atom(name), atom(type), 0, 1024), nullptr);
    QByteArray value;
    if (reply)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// Root children from bottom to top.
QList<quint32> stacking()
{
    QList<quint32> list;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn())).data->root;
    auto *reply = xcb_query_tree_reply(conn(), xcb_query_tree(conn(), root), nullptr);
    const xcb_window_t *children = xcb_query_tree_children(reply);
    for (int i = 0; i < xcb_query_tree_children_length(reply); ++i)
        list << children[i];
    std::free(reply);
    return list;
}

class Target : public QRasterWindow
{
public:
    int presses = 0;
protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void paintEvent(QPaintEvent *) override {}
};

class PressCounter : public QObject
{
public:
    int presses = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

bool click(int x, int y)
{
    return QProcess::execute(u"xdotool"_qs, {u"mousemove"_qs, QString::number(x), QString::number(y), u"click"_qs, u"1"_qs}) == 0;
}

} // namespace

class TestIslandPanelX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QGuiApplication::platformName().startsWith(u"xcb"))
            QSKIP("needs an X server");
    }

    // Losing the display ends the process with status 0 after saving, and
    // the saving runs before any static object is torn down, even one
    // first used after the loss was taken in hand.
    void losingTheDisplaySavesBeforeTearingDown()
    {
        QTemporaryDir dir;
        const QString report = dir.filePath(u"report"_qs);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {u"--lose-display"_qs, report});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("intact"));
    }

    // Window lists and screen-sharing pickers show the product's name; the
    // class is the one the installed desktop entry claims.
    void namedAsTheProductWithTheEntrysClass()
    {
        IslandPanel panel;
        panel.place(QRect(705, 0, 510, 40));
        panel.orderFrontRegardless();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(QString::fromUtf8(textProperty(panel.winId(), "_NET_WM_NAME", "UTF8_STRING")), u"Veyra"_qs);
        QCOMPARE(textProperty(panel.winId(), "WM_NAME", "STRING"), QByteArray("Veyra"));

        QSettings entry(QStringLiteral(ORVO_RESOURCES "/com.orvo.island.desktop"), QSettings::IniFormat);
        entry.beginGroup(u"Desktop Entry"_qs);
        const QString startupClass = entry.value(u"StartupWMClass"_qs).toString();
        QVERIFY(!startupClass.isEmpty());
        const QList<QByteArray> wmClass = textProperty(panel.winId(), "WM_CLASS", "STRING").split('\0');
        QVERIFY(wmClass.size() >= 2);
        QCOMPARE(QString::fromUtf8(wmClass.at(1)), startupClass);
    }

    void overrideRedirectShapesAndClickThrough()
    {
        Target below;
        below.setGeometry(600, 0, 700, 200);
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));

        IslandPanel panel;
        PressCounter counter;
        panel.installEventFilter(&counter);
        panel.place(QRect(705, 0, 510, 40));
        panel.setInputRegion(QRect(180, 0, 150, 26));
        panel.setVisibleRegion(QRect(180, 0, 150, 26));
        panel.orderFrontRegardless();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        auto *attrs = xcb_get_window_attributes_reply(conn(), xcb_get_window_attributes(conn(), panel.winId()), nullptr);
        QVERIFY(attrs);
        QCOMPARE(int(attrs->override_redirect), 1);
        std::free(attrs);

        QCOMPARE(shapeRects(panel, XCB_SHAPE_SK_INPUT), QList<QRect>{QRect(180, 0, 150, 26)});
        QVERIFY(!panel.hasCompositor());
        QCOMPARE(shapeRects(panel, XCB_SHAPE_SK_BOUNDING), QList<QRect>{QRect(180, 0, 150, 26)});

        // Outside the input region the click reaches the window below; on it, the panel.
        QVERIFY(click(720, 30));
        QTRY_COMPARE(below.presses, 1);
        QCOMPARE(counter.presses, 0);
        QVERIFY(click(960, 10));
        QTRY_COMPARE(counter.presses, 1);
        QCOMPARE(below.presses, 1);

        // A normal window mapped later goes above; the keeper raises the panel again.
        Target later;
        later.setGeometry(700, 0, 400, 100);
        later.show();
        QVERIFY(QTest::qWaitForWindowExposed(&later));
        QTRY_VERIFY(stacking().indexOf(panel.winId()) > stacking().indexOf(later.winId()));
        later.raise();
        QTRY_VERIFY(stacking().indexOf(panel.winId()) > stacking().indexOf(later.winId()));
    }

    void compositorLeavesTheMarginSeeThrough()
    {
        QProcess compositor;
        compositor.start(u"xcompmgr"_qs, {});
        if (!compositor.waitForStarted())
            QSKIP("xcompmgr is not installed");
        IslandPanel panel;
        panel.place(QRect(705, 0, 510, 40));
        panel.orderFrontRegardless();
        QTRY_VERIFY(panel.hasCompositor());
        panel.setVisibleRegion(QRect(180, 0, 150, 26));
        // No clip: the bounding shape stays the whole window.
        QCOMPARE(shapeRects(panel, XCB_SHAPE_SK_BOUNDING), QList<QRect>{QRect(0, 0, 510, 40)});

        // The compositor goes away while the panel is up: the panel is
        // clipped to the island, not left as a black slab; it comes back:
        // the clip is lifted.
        QSignalSpy changed(&panel, &IslandPanel::compositorChanged);
        compositor.terminate();
        compositor.waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(!panel.hasCompositor(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shapeRects(panel, XCB_SHAPE_SK_BOUNDING), QList<QRect>{QRect(180, 0, 150, 26)}, 10000);
        QCOMPARE(changed.count(), 1);
        compositor.start(u"xcompmgr"_qs, {});
        QVERIFY(compositor.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(panel.hasCompositor(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shapeRects(panel, XCB_SHAPE_SK_BOUNDING), QList<QRect>{QRect(0, 0, 510, 40)}, 10000);
        compositor.terminate();
        compositor.waitForFinished();
    }
};

// Run as a child process (`--lose-display <report>`): takes the display's
// loss in hand, then first uses a static object (its destructor is
// registered after that), then breaks the X connection under the toolkit,
// which ends the process. The report says whether that static was still
// intact when the saving ran.
std::atomic<bool> lateStaticTornDown{false};
struct LateStatic {
    ~LateStatic() { lateStaticTornDown = true; }
};

int loseDisplay(int argc, char **argv, const char *report)
{
    QGuiApplication app(argc, argv);
    X11Display::endCleanlyWhenLost([report] {
        QFile file(QString::fromLocal8Bit(report));
        if (file.open(QIODevice::WriteOnly))
            file.write(lateStaticTornDown ? "torn down" : "intact");
    });
    static LateStatic late;
    (void)late;
    ::shutdown(xcb_get_file_descriptor(conn()), SHUT_RDWR);
    return app.exec();
}

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--lose-display") == 0)
        return loseDisplay(argc, argv, argv[2]);
    QGuiApplication app(argc, argv);
    Launcher::nameApplication(); // as the program does, before its first window
    TestIslandPanelX11 test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_IslandPanelX11.moc"
