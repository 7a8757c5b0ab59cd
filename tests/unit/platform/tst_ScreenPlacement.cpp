#include "platform/ScreenPlacement.h"

#include <QTest>

using namespace ScreenPlacement;

Q_DECLARE_METATYPE(ScreenPlacement::ScreenInfo)
Q_DECLARE_METATYPE(ScreenPlacement::ScreenChoice)
Q_DECLARE_METATYPE(ScreenPlacement::Canvas)

namespace {

ScreenInfo plain(QRectF frame, qreal topBar)
{
    ScreenInfo s;
    s.frame = frame;
    s.available = frame.adjusted(0, topBar, 0, 0);
    return s;
}

ScreenInfo notched(QRectF frame, qreal inset, std::optional<qreal> left, std::optional<qreal> right)
{
    ScreenInfo s = plain(frame, inset);
    s.topSafeInset = inset;
    s.auxiliaryTopLeftWidth = left;
    s.auxiliaryTopRightWidth = right;
    return s;
}

} // namespace

class TestScreenPlacement : public QObject
{
    Q_OBJECT
private slots:
    void measure_data()
    {
        QTest::addColumn<ScreenInfo>("screen");
        QTest::addColumn<QSizeF>("notch");
        QTest::addColumn<bool>("hasNotch");
        const QRectF laptop(0, 0, 1512, 982);
        QTest::newRow("camera housing") << notched(laptop, 32, 666, 666) << QSizeF(180, 32) << true;
        QTest::newRow("inset but no side areas") << notched(laptop, 32, std::nullopt, std::nullopt) << QSizeF(150, 32) << false;
        QTest::newRow("inset, one side area") << notched(laptop, 32, 666, std::nullopt) << QSizeF(150, 32) << false;
        QTest::newRow("top bar 24") << plain(laptop, 24) << QSizeF(150, 24) << false;
        QTest::newRow("no top bar") << plain(laptop, 0) << QSizeF(150, 26) << false;
        QTest::newRow("top bar 4") << plain(laptop, 4) << QSizeF(150, 26) << false;
        QTest::newRow("top bar 5") << plain(laptop, 5) << QSizeF(150, 24) << false;
        QTest::newRow("top bar 20") << plain(laptop, 20) << QSizeF(150, 24) << false;
        QTest::newRow("top bar 30") << plain(laptop, 30) << QSizeF(150, 30) << false;
        // A second screen to the right and lower: only the difference counts.
        QTest::newRow("offset screen, bar 28") << plain(QRectF(1920, 200, 2560, 1440), 28) << QSizeF(150, 28) << false;
    }
    void measure()
    {
        QFETCH(ScreenInfo, screen);
        QFETCH(QSizeF, notch);
        QFETCH(bool, hasNotch);
        const Notch n = ScreenPlacement::measure(screen);
        QCOMPARE(n.notchSize, notch);
        QCOMPARE(n.hasNotch, hasNotch);
        QCOMPARE(n.screenFrame, screen.frame);
    }

    void target_data()
    {
        QTest::addColumn<QList<ScreenInfo>>("screens");
        QTest::addColumn<ScreenChoice>("choice");
        QTest::addColumn<int>("expected");
        const ScreenInfo external = plain(QRectF(0, 0, 2560, 1440), 0);
        const ScreenInfo laptop = notched(QRectF(2560, 0, 1512, 982), 32, 666, 666);
        const ScreenInfo other = plain(QRectF(-1920, 0, 1920, 1080), 0);
        QTest::newRow("built-in finds notched second") << QList{external, laptop} << ScreenChoice::BuiltIn << 1;
        QTest::newRow("built-in without notch takes first") << QList{external, other} << ScreenChoice::BuiltIn << 0;
        QTest::newRow("main takes first even with notch") << QList{external, laptop} << ScreenChoice::Main << 0;
        QTest::newRow("built-in, no screens") << QList<ScreenInfo>{} << ScreenChoice::BuiltIn << -1;
        // No Linux screen reports a camera housing: built-in is the laptop's
        // internal panel, wherever it is in the list.
        ScreenInfo monitor = plain(QRectF(0, 0, 2560, 1440), 0);
        monitor.name = u"DP-1"_qs;
        ScreenInfo panel = plain(QRectF(2560, 0, 1920, 1200), 0);
        panel.name = u"eDP-1"_qs;
        ScreenInfo tv = plain(QRectF(-1920, 0, 1920, 1080), 0);
        tv.name = u"HDMI-A-1"_qs;
        QTest::newRow("built-in finds the internal panel") << QList{monitor, tv, panel} << ScreenChoice::BuiltIn << 2;
        QTest::newRow("main keeps the first screen") << QList{monitor, tv, panel} << ScreenChoice::Main << 0;
        QTest::newRow("built-in without internal panel") << QList{monitor, tv} << ScreenChoice::BuiltIn << 0;
        QTest::newRow("main, no screens") << QList<ScreenInfo>{} << ScreenChoice::Main << -1;
    }
    void target()
    {
        QFETCH(QList<ScreenInfo>, screens);
        QFETCH(ScreenChoice, choice);
        QFETCH(int, expected);
        const auto index = targetScreen(screens, choice);
        QCOMPARE(index ? int(*index) : -1, expected);
    }

    void internalPanel_data()
    {
        QTest::addColumn<QString>("connector");
        QTest::addColumn<bool>("internal");
        QTest::newRow("eDP") << u"eDP-1"_qs << true;
        QTest::newRow("eDP without dash") << u"eDP1"_qs << true;
        QTest::newRow("LVDS") << u"LVDS-1"_qs << true;
        QTest::newRow("DSI") << u"DSI-1"_qs << true;
        QTest::newRow("DisplayPort") << u"DP-2"_qs << false;
        QTest::newRow("HDMI") << u"HDMI-A-1"_qs << false;
        QTest::newRow("virtual") << u"VIRTUAL1"_qs << false;
        QTest::newRow("unnamed") << QString() << false;
    }
    void internalPanel()
    {
        QFETCH(QString, connector);
        QFETCH(bool, internal);
        QCOMPARE(isInternalPanel(connector), internal);
    }

    void frame_data()
    {
        QTest::addColumn<QRectF>("screen");
        QTest::addColumn<QSizeF>("notch");
        QTest::addColumn<Canvas>("canvas");
        QTest::addColumn<QRectF>("expected");
        const QRectF laptop(0, 0, 1512, 982);
        QTest::newRow("notch 180x32 large") << laptop << QSizeF(180, 32) << Canvas::Large << QRectF(501, 0, 510, 198);
        QTest::newRow("notch 180x32 small") << laptop << QSizeF(180, 32) << Canvas::Small << QRectF(501, 0, 510, 46);
        QTest::newRow("wide notch rounds width") << laptop << QSizeF(220.3, 32) << Canvas::Small << QRectF(491, 0, 530, 46);
        QTest::newRow("fallback island 1920") << QRectF(0, 0, 1920, 1080) << QSizeF(150, 26) << Canvas::Small
                                             << QRectF(705, 0, 510, 40);
        QTest::newRow("second screen keeps its origin") << QRectF(1920, 100, 1280, 1024) << QSizeF(150, 24)
                                                       << Canvas::Large << QRectF(2305, 100, 510, 190);
        // Half a pixel off centre rounds away from zero.
        QTest::newRow("odd screen width") << QRectF(0, 0, 1365, 768) << QSizeF(150, 26) << Canvas::Small
                                         << QRectF(428, 0, 510, 40);
    }
    void frame()
    {
        QFETCH(QRectF, screen);
        QFETCH(QSizeF, notch);
        QFETCH(Canvas, canvas);
        QFETCH(QRectF, expected);
        QCOMPARE(panelFrame(screen, notch, canvas), expected);
    }
};

QTEST_GUILESS_MAIN(TestScreenPlacement)
#include "tst_ScreenPlacement.moc"
