#include "LiveBarsClock.h"

#include "shared/Clock.h"

#include <QEasingCurve>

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

} // namespace

LiveBarsClock::LiveBarsClock(QObject *parent)
    : QObject(parent)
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
    if (running) {
        m_began = Clock::shared().now();
        setElapsed(0);
        m_next = MainQueue::shared().schedule(std::chrono::milliseconds(frameMs()), [this] { tick(); });
    }
    emit runningChanged();
}

void LiveBarsClock::restart()
{
    if (!m_running)
        return;
    m_began = Clock::shared().now();
    setElapsed(0);
}

void LiveBarsClock::tick()
{
    m_next = 0;
    if (!m_running)
        return;
    const qint64 ms = m_began.msecsTo(Clock::shared().now());
    // The next frame falls on the dance's own frame grid, whatever the delay
    // of this one.
    const int frame = frameMs();
    const qint64 late = ms >= 0 ? ms % frame : 0;
    m_next = MainQueue::shared().schedule(std::chrono::milliseconds(frame - late), [this] { tick(); });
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
