#include "platform/RendererChoice.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

// The renderer choice on a real X server. Xvfb has no graphics processor: its
// OpenGL is Mesa's CPU rasteriser, so the island must get the software renderer.
class TestRendererChoiceX11 : public QObject
{
    Q_OBJECT
private slots:
    void probeReadsTheDisplaysRenderer()
    {
        QByteArray name("tst_rendererchoicex11");
        char *argv[] = {name.data(), nullptr};
        // A generous time-out: the child loads the driver, slow on a busy machine.
        const std::optional<QByteArray> renderer = RendererChoice::probeGlRenderer(1, argv, 60000);
        QVERIFY(renderer);
        QVERIFY2(RendererChoice::isSoftwareRasteriser(*renderer), renderer->constData());
    }

    // Software here, with frames sent over the connection rather than through
    // shared memory: asked of the platform for this process only, taken back
    // once the application exists, and the frames still reach the server.
    void applyChoosesSoftwareHere()
    {
        qunsetenv("QT_QUICK_BACKEND");
        qunsetenv("QSG_RHI_BACKEND");
        qunsetenv("QT_XCB_NO_MITSHM");
        qputenv("QT_QPA_PLATFORM", "xcb");
        QByteArray name("tst_rendererchoicex11");
        char *argv[] = {name.data(), nullptr};
        QCOMPARE(RendererChoice::apply(1, argv), RendererChoice::Renderer::Software);
        QCOMPARE(qgetenv("QT_XCB_NO_MITSHM"), QByteArray("1"));
        int argc = 1;
        QGuiApplication app(argc, argv); // the choice holds for the application made after it
        RendererChoice::settle();
        QVERIFY(!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"));
        QQuickWindow window;
        window.setColor(QColor(200, 30, 60));
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 10000));
        QTRY_VERIFY_WITH_TIMEOUT(window.rendererInterface(), 10000);
        QCOMPARE(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        // What the X server holds for the window, read back from it.
        QTRY_COMPARE_WITH_TIMEOUT(window.screen()->grabWindow(window.winId()).toImage().pixelColor(150, 100),
                                  QColor(200, 30, 60), 10000);
    }

    // A value the user gave stays, before and after.
    void handSetSharedMemoryIsLeftAlone()
    {
        qunsetenv("QT_QUICK_BACKEND");
        qunsetenv("QSG_RHI_BACKEND");
        qputenv("QT_XCB_NO_MITSHM", "0");
        QByteArray name("tst_rendererchoicex11");
        char *argv[] = {name.data(), nullptr};
        QCOMPARE(RendererChoice::apply(1, argv), RendererChoice::Renderer::Software);
        QCOMPARE(qgetenv("QT_XCB_NO_MITSHM"), QByteArray("0"));
        RendererChoice::settle();
        QCOMPARE(qgetenv("QT_XCB_NO_MITSHM"), QByteArray("0"));
        qunsetenv("QT_XCB_NO_MITSHM");
    }

    void handSetBackendIsLeftAlone()
    {
        qputenv("QSG_RHI_BACKEND", "opengl");
        QByteArray name("tst_rendererchoicex11");
        char *argv[] = {name.data(), nullptr};
        QCOMPARE(RendererChoice::apply(1, argv), RendererChoice::Renderer::Default);
        qunsetenv("QSG_RHI_BACKEND");
    }
};

// No application object: the probe's child makes its own.
QTEST_APPLESS_MAIN(TestRendererChoiceX11)
#include "tst_RendererChoiceX11.moc"
