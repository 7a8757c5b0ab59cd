#include "platform/RendererChoice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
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

    // Each fact the probe's answer depends on is part of the key.
    void machineKeyFollowsEveryFact()
    {
        const RendererChoice::MachineFacts facts{"6.4.2", "The X.Org Foundation 12101007 DRI3=1 DRI2=1 GLX=1",
                                                 "card0 0x8086 0x5917 i915\n", "libGLX_mesa.so.0 1015448 1700000000000\n"};
        const QByteArray key = RendererChoice::machineKey(facts);
        QCOMPARE(RendererChoice::machineKey(facts), key);
        auto changed = facts;
        changed.qtVersion = "6.4.3";
        QVERIFY(RendererChoice::machineKey(changed) != key);
        changed = facts;
        changed.display = "The X.Org Foundation 12101007 DRI3=0 DRI2=0 GLX=1"; // a virtual X server
        QVERIFY(RendererChoice::machineKey(changed) != key);
        changed = facts;
        changed.gpus = "card0 0x10de 0x1f82 nvidia\n";
        QVERIFY(RendererChoice::machineKey(changed) != key);
        changed = facts;
        changed.glLibraries = "libGLX_mesa.so.0 1015448 1800000000000\n"; // Mesa upgraded
        QVERIFY(RendererChoice::machineKey(changed) != key);
        // Facts that only move between fields still give another key.
        changed = facts;
        changed.gpus = facts.gpus + facts.glLibraries;
        changed.glLibraries.clear();
        QVERIFY(RendererChoice::machineKey(changed) != key);
        // This machine's facts are read the same way twice.
        QCOMPARE(RendererChoice::machineKey(RendererChoice::currentMachineFacts()),
                 RendererChoice::machineKey(RendererChoice::currentMachineFacts()));
    }

    void rememberedFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cache/Orvo/renderer-choice"));
        QCOMPARE(RendererChoice::remembered(file, "k1"), std::nullopt);
        QVERIFY(RendererChoice::remember(file, "k1", Renderer::Software));
        QCOMPARE(RendererChoice::remembered(file, "k1"), std::optional(Renderer::Software));
        QCOMPARE(RendererChoice::remembered(file, "k2"), std::nullopt);
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                             | QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(RendererChoice::remember(file, "k2", Renderer::Default));
        QCOMPARE(RendererChoice::remembered(file, "k2"), std::optional(Renderer::Default));
        QCOMPARE(RendererChoice::remembered(file, "k1"), std::nullopt);

        // A damaged file is no answer.
        for (const QByteArray &damaged : {QByteArray("k2\nvulkan\n"), QByteArray("k2"), QByteArray(), QByteArray("\0\0k2\n")}) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(damaged);
            out.close();
            QCOMPARE(RendererChoice::remembered(file, "k2"), std::nullopt);
        }
        // A folder that cannot be made: nothing remembered, nothing thrown.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!RendererChoice::remember(dir.filePath(QStringLiteral("file/Orvo/renderer-choice")), "k", Renderer::Software));
    }

    // The probe runs once per machine key; a probe with no answer decides only
    // this start.
    void probeRemembered()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("renderer-choice"));
        const Environment x11{"xcb", {}, {}};
        int probes = 0;
        std::optional<QByteArray> answer = QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)");
        const auto probe = [&] {
            ++probes;
            return answer;
        };
        QCOMPARE(RendererChoice::chooseRemembered(x11, file, "a", probe), Renderer::Software);
        QCOMPARE(probes, 1);
        answer = QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)");
        QCOMPARE(RendererChoice::chooseRemembered(x11, file, "a", probe), Renderer::Software);
        QCOMPARE(probes, 1);
        QCOMPARE(RendererChoice::chooseRemembered(x11, file, "b", probe), Renderer::Default); // a new GPU
        QCOMPARE(probes, 2);
        QCOMPARE(RendererChoice::chooseRemembered(x11, file, "b", probe), Renderer::Default);
        QCOMPARE(probes, 2);

        answer = std::nullopt; // timed out, or no OpenGL
        QCOMPARE(RendererChoice::chooseRemembered(x11, file, "c", probe), Renderer::Software);
        QCOMPARE(RendererChoice::chooseRemembered(x11, file, "c", probe), Renderer::Software);
        QCOMPARE(probes, 4);

        // What the user sets by hand wins and asks nothing.
        QCOMPARE(RendererChoice::chooseRemembered(Environment{"xcb", "software", {}}, file, "b", probe),
                 Renderer::Default);
        QCOMPARE(probes, 4);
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
