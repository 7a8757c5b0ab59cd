#include "platform/RendererChoice.h"

#include <QGuiApplication>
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
        const std::optional<QByteArray> renderer = RendererChoice::probeGlRenderer(1, argv);
        QVERIFY(renderer);
        QVERIFY2(RendererChoice::isSoftwareRasteriser(*renderer), renderer->constData());
    }

    void applyChoosesSoftwareHere()
    {
        qunsetenv("QT_QUICK_BACKEND");
        qunsetenv("QSG_RHI_BACKEND");
        qputenv("QT_QPA_PLATFORM", "xcb");
        QByteArray name("tst_rendererchoicex11");
        char *argv[] = {name.data(), nullptr};
        QCOMPARE(RendererChoice::apply(1, argv), RendererChoice::Renderer::Software);
        int argc = 1;
        QGuiApplication app(argc, argv); // the choice holds for the application made after it
        QQuickWindow window;
        window.resize(40, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 10000));
        QTRY_VERIFY_WITH_TIMEOUT(window.rendererInterface(), 10000);
        QCOMPARE(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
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
