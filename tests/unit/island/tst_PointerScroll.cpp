#include "island/ScrollGesture.h"
#include "island/ScrollGestureClassifier.h"

#include <QTest>

using Action = ScrollGesture::Action;

namespace {

struct Step {
    int atMs = 0;
    ScrollSample sample;
};

// Touchpad steps. `inverted` = the system reports natural scrolling; deltas
// are then the fingers' direction (positive: right, down).
Step pad(ScrollSample::Phases phase, double dx, double dy, bool inverted = true, int atMs = 0)
{
    Step s;
    s.atMs = atMs;
    s.sample.phase = phase;
    s.sample.deltaX = dx;
    s.sample.deltaY = dy;
    s.sample.invertedFromDevice = inverted;
    return s;
}
Step began() { return pad(ScrollSample::Began, 0, 0); }
Step changed(double dx, double dy, bool inverted = true) { return pad(ScrollSample::Changed, dx, dy, inverted); }
Step ended() { return pad(ScrollSample::Ended, 0, 0); }
Step glide(double dx, double dy)
{
    Step s = pad(ScrollSample::NoPhase, dx, dy);
    s.sample.momentum = true;
    return s;
}
Step wheel(int atMs, double dx, double dy)
{
    Step s;
    s.atMs = atMs;
    s.sample.deltaX = dx;
    s.sample.deltaY = dy;
    return s;
}

WheelInput input(QInputDevice::DeviceType device, QPoint angle, QPoint pixel, qint64 atMs,
                 Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    WheelInput in;
    in.device = device;
    in.angleDelta = angle;
    in.pixelDelta = pixel;
    in.timestampMs = atMs;
    in.phase = phase;
    return in;
}

QString describe(const std::optional<ScrollSample> &s)
{
    if (!s)
        return QStringLiteral("none");
    QString phase;
    if (s->momentum)
        phase = QStringLiteral("glide");
    else if (s->phase == ScrollSample::NoPhase)
        phase = QStringLiteral("wheel");
    else {
        QStringList parts;
        if (s->phase & ScrollSample::Began)
            parts << QStringLiteral("began");
        if (s->phase & ScrollSample::Changed)
            parts << QStringLiteral("changed");
        if (s->phase & ScrollSample::Ended)
            parts << QStringLiteral("ended");
        phase = parts.join(QLatin1Char('+'));
    }
    return phase + QLatin1Char(' ') + QString::number(s->deltaX) + QLatin1Char(',') + QString::number(s->deltaY);
}

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(WheelInput)

class TestPointerScroll : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gesture_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QList<Action>>("expected");
        const Action none = Action::None, next = Action::NextPage, previous = Action::PreviousPage;

        QTest::newRow("left swipe: -35 beats 1.3 × 20") << QList{began(), changed(-35, 20)} << QList{none, next};
        QTest::newRow("left swipe: -35 does not beat 1.3 × 30") << QList{began(), changed(-35, 30)} << QList{none, none};
        QTest::newRow("right swipe goes back") << QList{began(), changed(35, 0)} << QList{none, previous};
        QTest::newRow("34 is not enough") << QList{began(), changed(-34, 0)} << QList{none, none};
        QTest::newRow("pull down +31 with 10 sideways opens") << QList{began(), changed(10, 31)}
                                                              << QList{none, Action::Open};
        QTest::newRow("push up -31 closes") << QList{began(), changed(0, -31)} << QList{none, Action::Close};
        QTest::newRow("30 down is not enough") << QList{began(), changed(0, 30)} << QList{none, none};
        QTest::newRow("travel adds up over changes") << QList{began(), changed(-20, 0), changed(-20, 0)}
                                                     << QList{none, none, next};
        QTest::newRow("one action per gesture") << QList{began(), changed(-40, 0), changed(-40, 0), changed(0, 80)}
                                                << QList{none, next, none, none};
        QTest::newRow("a new gesture starts from zero")
            << QList{began(), changed(-20, 0), ended(), began(), changed(-20, 0)}
            << QList{none, none, none, none, none};
        QTest::newRow("a new gesture acts again") << QList{began(), changed(-40, 0), ended(), began(), changed(-40, 0)}
                                                  << QList{none, next, none, none, next};
        QTest::newRow("glide after a flick is swallowed") << QList{began(), changed(-10, 0), glide(-200, 0)}
                                                          << QList{none, none, none};
        QTest::newRow("same fingers, natural scrolling off")
            << QList{began(), changed(35, 0, false), changed(0, 0, false)} << QList{none, next, none};
        QTest::newRow("pull down, natural scrolling off") << QList{began(), changed(0, -31, false)}
                                                          << QList{none, Action::Open};
        QTest::newRow("a gesture's first step both begins and changes")
            << QList{pad(ScrollSample::Began | ScrollSample::Changed, -40, 0)} << QList{next};

        QTest::newRow("wheel: notches 0.2 s apart turn one page") << QList{wheel(0, 0, -1), wheel(200, 0, -1)}
                                                                  << QList{next, none};
        QTest::newRow("wheel: notches 0.4 s apart turn two pages") << QList{wheel(0, 0, -1), wheel(400, 0, -1)}
                                                                   << QList{next, next};
        QTest::newRow("wheel: 0.32 s is still too soon") << QList{wheel(0, 0, -1), wheel(320, 0, -1), wheel(321, 0, -1)}
                                                         << QList{next, none, next};
        QTest::newRow("wheel: up goes back") << QList{wheel(0, 0, 1)} << QList{previous};
        QTest::newRow("wheel: exactly 0.5 does nothing") << QList{wheel(0, 0, 0.5), wheel(0, -0.5, 0)}
                                                         << QList{none, none};
        QTest::newRow("wheel: an ignored step does not throttle") << QList{wheel(0, 0, 0.5), wheel(100, 0, -1)}
                                                                  << QList{none, next};
        QTest::newRow("wheel: the larger tilt decides") << QList{wheel(0, -1, 0.6)} << QList{next};
        QTest::newRow("wheel: a tie goes to the vertical") << QList{wheel(0, -1, 1)} << QList{previous};
    }
    void gesture()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QList<Action>, expected);
        ScrollGesture gesture;
        const QDateTime start(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
        QList<Action> got;
        for (const Step &step : steps)
            got << gesture.handle(step.sample, start.addMSecs(step.atMs));
        QCOMPARE(got, expected);
    }

    void classify_data()
    {
        QTest::addColumn<QList<WheelInput>>("inputs");
        QTest::addColumn<QStringList>("expected");
        using T = QInputDevice::DeviceType;

        QTest::newRow("mouse notch") << QList{input(T::Mouse, {0, -120}, {}, 0)} << QStringList{QStringLiteral("wheel 0,-1")};
        QTest::newRow("mouse with a pixel delta is still a wheel") << QList{input(T::Mouse, {0, 120}, {0, 15}, 0)}
                                                                   << QStringList{QStringLiteral("wheel 0,1")};
        QTest::newRow("fine wheel parts add up to a notch")
            << QList{input(T::Mouse, {0, -60}, {}, 0), input(T::Mouse, {0, -60}, {}, 20)}
            << QStringList{QStringLiteral("none"), QStringLiteral("wheel 0,-1")};
        QTest::newRow("fine wheel parts are forgotten after a pause")
            << QList{input(T::Mouse, {0, -60}, {}, 0), input(T::Mouse, {0, -60}, {}, 400)}
            << QStringList{QStringLiteral("none"), QStringLiteral("none")};
        QTest::newRow("touchpad: a pause starts a new gesture")
            << QList{input(T::TouchPad, {24, -40}, {3, -5}, 0), input(T::TouchPad, {8, 0}, {1, 0}, 12),
                     input(T::TouchPad, {8, 0}, {1, 0}, 192), input(T::TouchPad, {8, 0}, {1, 0}, 373)}
            << QStringList{QStringLiteral("began+changed 3,-5"), QStringLiteral("changed 1,0"),
                           QStringLiteral("changed 1,0"), QStringLiteral("began+changed 1,0")};
        QTest::newRow("touchpad without pixel deltas") << QList{input(T::TouchPad, {0, -40}, {}, 0)}
                                                       << QStringList{QStringLiteral("began+changed 0,-5")};
        QTest::newRow("unknown device: whole notches are a wheel") << QList{input(T::Unknown, {0, 240}, {}, 0)}
                                                                   << QStringList{QStringLiteral("wheel 0,2")};
        QTest::newRow("unknown device: finer steps are a touchpad") << QList{input(T::Unknown, {0, 36}, {}, 0)}
                                                                    << QStringList{QStringLiteral("began+changed 0,4.5")};
        QTest::newRow("real phases are kept")
            << QList{input(T::TouchPad, {}, {}, 0, Qt::ScrollBegin), input(T::TouchPad, {0, 40}, {0, 5}, 10, Qt::ScrollUpdate),
                     input(T::TouchPad, {}, {}, 20, Qt::ScrollEnd), input(T::TouchPad, {0, 80}, {0, 10}, 30, Qt::ScrollMomentum)}
            << QStringList{QStringLiteral("began 0,0"), QStringLiteral("changed 0,5"), QStringLiteral("ended 0,0"),
                           QStringLiteral("glide 0,10")};
    }
    void classify()
    {
        QFETCH(QList<WheelInput>, inputs);
        QFETCH(QStringList, expected);
        ScrollGestureClassifier classifier;
        QStringList got;
        for (const WheelInput &in : inputs)
            got << describe(classifier.classify(in));
        QCOMPARE(got, expected);
    }

    // Two touchpad swipes to the left, as X11 delivers them (no phases,
    // natural scrolling off): each turns one page, however long it goes on.
    void touchpadSwipesEndToEnd()
    {
        ScrollGestureClassifier classifier;
        ScrollGesture gesture;
        const QDateTime start(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
        QList<Action> actions;
        for (int burst = 0; burst < 2; ++burst) {
            for (int i = 0; i < 10; ++i) {
                const qint64 t = burst * 600 + i * 12;
                // Without natural scrolling, fingers moving left scroll
                // left: positive deltas.
                const auto sample = classifier.classify(input(QInputDevice::DeviceType::TouchPad, {64, 0}, {8, 0}, t));
                QVERIFY(sample);
                const Action a = gesture.handle(*sample, start.addMSecs(t));
                if (a != Action::None)
                    actions << a;
            }
        }
        QCOMPARE(actions, (QList<Action>{Action::NextPage, Action::NextPage}));
    }
};

QTEST_GUILESS_MAIN(TestPointerScroll)
#include "tst_PointerScroll.moc"
