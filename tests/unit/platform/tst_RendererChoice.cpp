#include "platform/RendererChoice.h"

#include <QElapsedTimer>
#include <QTest>

using RendererChoice::Environment;
using RendererChoice::Renderer;

Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestRendererChoice : public QObject
{
    Q_OBJECT
private slots:
    void softwareRasterisers_data()
    {
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("software");
        // Renderer strings as Mesa and the GPU drivers report them.
        QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("softpipe") << QByteArray("softpipe") << true;
        QTest::newRow("gallium on llvmpipe") << QByteArray("Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)") << true;
        QTest::newRow("old swrast") << QByteArray("Mesa X11 swrast") << true;
        QTest::newRow("generic software") << QByteArray("Software Rasterizer") << true;
        QTest::newRow("intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        QTest::newRow("amd") << QByteArray("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)") << false;
        QTest::newRow("nvidia") << QByteArray("NVIDIA GeForce GTX 1650/PCIe/SSE2") << false;
        QTest::newRow("virgl") << QByteArray("virgl (NVIDIA GeForce RTX 3060)") << false;
    }
    void softwareRasterisers()
    {
        QFETCH(QByteArray, renderer);
        QFETCH(bool, software);
        QCOMPARE(RendererChoice::isSoftwareRasteriser(renderer), software);
    }

    void choice_data()
    {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("quickBackend");
        QTest::addColumn<QByteArray>("rhiBackend");
        QTest::addColumn<std::optional<QByteArray>>("glRenderer");
        QTest::addColumn<bool>("probe");
        QTest::addColumn<Renderer>("renderer");
        const QByteArray llvmpipe("llvmpipe (LLVM 15.0.6, 256 bits)");
        const QByteArray gpu("Mesa Intel(R) UHD Graphics 620 (KBL GT2)");
        const std::optional<QByteArray> none;
        QTest::newRow("X11, CPU rasteriser: software") << QByteArray("xcb") << QByteArray() << QByteArray()
                                                      << std::optional(llvmpipe) << true << Renderer::Software;
        QTest::newRow("X11, a GPU draws: OpenGL") << QByteArray("xcb") << QByteArray() << QByteArray()
                                                 << std::optional(gpu) << true << Renderer::Default;
        QTest::newRow("X11, no OpenGL at all: software") << QByteArray("xcb") << QByteArray() << QByteArray() << none
                                                         << true << Renderer::Software;
        QTest::newRow("X11, empty renderer string: software") << QByteArray("xcb") << QByteArray() << QByteArray()
                                                              << std::optional(QByteArray()) << true << Renderer::Software;
        QTest::newRow("backend set by hand wins") << QByteArray("xcb") << QByteArray("software") << QByteArray()
                                                  << std::optional(llvmpipe) << false << Renderer::Default;
        QTest::newRow("OpenGL asked by hand stays") << QByteArray("xcb") << QByteArray() << QByteArray("opengl")
                                                    << std::optional(llvmpipe) << false << Renderer::Default;
        QTest::newRow("offscreen: left to Qt") << QByteArray("offscreen") << QByteArray() << QByteArray()
                                               << std::optional(llvmpipe) << false << Renderer::Default;
    }
    void choice()
    {
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, quickBackend);
        QFETCH(QByteArray, rhiBackend);
        QFETCH(std::optional<QByteArray>, glRenderer);
        QFETCH(bool, probe);
        QFETCH(Renderer, renderer);
        const Environment environment{platform, quickBackend, rhiBackend};
        QCOMPARE(RendererChoice::needsProbe(environment), probe);
        QCOMPARE(RendererChoice::choose(environment, glRenderer), renderer);
    }

    // The probe child on a display that does not exist answers nothing, and
    // returns well before its time-out.
    void probeWithoutDisplay()
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", ":4711");
        QByteArray name("tst_rendererchoice");
        char *argv[] = {name.data(), nullptr};
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(RendererChoice::probeGlRenderer(1, argv, 20000), std::nullopt);
        QVERIFY(timer.elapsed() < 15000);
    }
};

// No application object: the probe's child makes its own.
QTEST_APPLESS_MAIN(TestRendererChoice)
#include "tst_RendererChoice.moc"
