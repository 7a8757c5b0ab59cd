#include "LiveBarsClock.h"

#include "shared/Clock.h"

#include <QAbstractAnimation>
#include <QEasingCurve>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

namespace {

// Ease-in-ease-out: the cubic Bézier (0.42, 0) (0.58, 1).
const QEasingCurve &easeInOut()
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}

// Steps every clock took (main thread only): a frame drawn after one of them
// is (also) the clocks' own; one drawn with none since the last is an
// animation's.
quint64 clockSteps = 0;

// Ticks with Qt's animation timer for a while, handing each tick to the clock.
class AnimationFollower final : public QAbstractAnimation
{
public:
    explicit AnimationFollower(LiveBarsClock *clock)
        : QAbstractAnimation(clock)
        , m_clock(clock)
    {
    }
    int duration() const override { return -1; } // until the clock stops it

protected:
    void updateCurrentTime(int) override { m_clock->animationTick(); }

private:
    LiveBarsClock *m_clock;
};

} // namespace

LiveBarsClock::LiveBarsClock(QObject *parent)
    : QObject(parent)
    , m_follower(new AnimationFollower(this))
{
}

LiveBarsClock::~LiveBarsClock()
{
    if (m_next)
        MainQueue::shared().cancel(m_next);
}

void LiveBarsClock::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    if (m_next) {
        MainQueue::shared().cancel(m_next);
        m_next = 0;
    }
    m_follower->stop();
    if (running) {
        followWindow();
        m_stepsSeen = clockSteps;
        m_began = Clock::shared().now();
        setElapsed(0);
        scheduleAt(frameMs(), 0);
    }
    emit runningChanged();
}

void LiveBarsClock::restart()
{
    if (!m_running)
        return;
    if (m_next)
        MainQueue::shared().cancel(m_next);
    m_began = Clock::shared().now();
    setElapsed(0);
    scheduleAt(frameMs(), 0);
}

void LiveBarsClock::scheduleAt(qint64 dueMs, qint64 nowMs)
{
    m_due = dueMs;
    m_next = MainQueue::shared().schedule(std::chrono::milliseconds(dueMs - nowMs), [this] { tick(); });
}

void LiveBarsClock::componentComplete()
{
    followWindow();
}

void LiveBarsClock::followWindow()
{
    auto *item = qobject_cast<QQuickItem *>(parent());
    if (item != m_item) {
        if (m_item)
            disconnect(m_item, &QQuickItem::windowChanged, this, nullptr);
        m_item = item;
        if (item)
            connect(item, &QQuickItem::windowChanged, this, [this] { followWindow(); });
    }
    QQuickWindow *window = item ? item->window() : nullptr;
    if (window == m_window)
        return;
    disconnect(m_frames);
    m_window = window;
    if (window)
        m_frames = connect(window, &QQuickWindow::afterAnimating, this, &LiveBarsClock::windowAnimated);
}

void LiveBarsClock::windowAnimated()
{
    if (!m_running)
        return;
    if (m_stepsSeen != clockSteps) {
        m_stepsSeen = clockSteps;
        return;
    }
    // A frame drawn for something else: follow the animation timer until
    // such frames stop. (Starting it ticks once at once: that tick, inside a
    // frame, would only ask for another frame.)
    m_lastForeignFrame = Clock::shared().now();
    if (m_follower->state() != QAbstractAnimation::Running) {
        m_startingToFollow = true;
        m_follower->start();
        m_startingToFollow = false;
    }
}

bool LiveBarsClock::followsAnimations() const
{
    return m_follower->state() == QAbstractAnimation::Running;
}

void LiveBarsClock::animationTick()
{
    // A step due before the timer's next tick is taken now, with whatever
    // else this tick changes; its own timer is not needed.
    if (m_startingToFollow)
        return;
    const QDateTime now = Clock::shared().now();
    if (!m_running || m_lastForeignFrame.msecsTo(now) > followMs) {
        m_follower->stop(); // the animations are over
        return;
    }
    if (!m_next || m_due - m_began.msecsTo(now) > frameSlackMs)
        return;
    MainQueue::shared().cancel(m_next);
    tick();
}

void LiveBarsClock::tick()
{
    m_next = 0;
    if (!m_running)
        return;
    ++clockSteps;
    const qint64 ms = m_began.msecsTo(Clock::shared().now());
    // The next frame falls on the dance's own frame grid, whatever the delay
    // of this one; a step taken early on the animation timer stands for the
    // grid point just ahead of it.
    const int frame = frameMs();
    const qint64 next = ms >= 0 ? ((ms + frameSlackMs) / frame + 1) * frame : frame;
    scheduleAt(next, std::max<qint64>(ms, 0));
    setElapsed(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
}

void LiveBarsClock::setRate(double rate)
{
    rate = std::isfinite(rate) ? std::clamp(rate, 1.0, 60.0) : double(framesPerSecond);
    if (rate == m_rate)
        return;
    m_rate = rate;
    emit rateChanged(); // the next frame keeps its time; the ones after follow the new rate
}

int LiveBarsClock::frameMs() const
{
    return std::max(1, int(std::lround(1000.0 / m_rate)));
}

void LiveBarsClock::setElapsed(int elapsed)
{
    if (elapsed == m_elapsed)
        return;
    m_elapsed = elapsed;
    emit elapsedChanged();
}

double LiveBarsClock::levelAt(double from, double to, int durationMs, int delayMs, int elapsedMs)
{
    const qint64 into = qint64(elapsedMs) - delayMs;
    if (into <= 0 || durationMs <= 0)
        return from;
    const qint64 cycle = into % (2 * qint64(durationMs));
    const double forth = cycle < durationMs ? double(cycle) / durationMs : 2.0 - double(cycle) / durationMs;
    return from + (to - from) * easeInOut().valueForProgress(forth);
}
