#include "island/ScrollGesture.h"

#include <cmath>

namespace {

// Horizontal travel (points) that turns a page, vertical travel that opens or
// closes; the winning axis must also beat the other one by this factor.
constexpr double swipeTravel = 34;
constexpr double pullTravel = 30;
constexpr double dominance = 1.3;
// A wheel turns at most one page in this time.
constexpr qint64 wheelPauseMs = 320;
// Smaller wheel deltas are noise.
constexpr double wheelDeadZone = 0.5;

} // namespace

ScrollGesture::Action ScrollGesture::handle(const ScrollSample &sample, const QDateTime &now)
{
    if (sample.momentum)
        return Action::None;
    if (sample.phase != ScrollSample::NoPhase)
        return touchpad(sample);
    return wheel(sample, now);
}

void ScrollGesture::reset()
{
    m_accX = 0;
    m_accY = 0;
    m_consumed = false;
}

ScrollGesture::Action ScrollGesture::touchpad(const ScrollSample &sample)
{
    // Finger direction, whatever the user's scrolling-direction preference.
    const double dx = sample.invertedFromDevice ? sample.deltaX : -sample.deltaX;
    const double dy = sample.invertedFromDevice ? sample.deltaY : -sample.deltaY;

    if (sample.phase & (ScrollSample::Began | ScrollSample::MayBegin))
        reset();

    Action action = Action::None;
    if ((sample.phase & ScrollSample::Changed) && !m_consumed) {
        m_accX += dx;
        m_accY += dy;
        const double ax = std::abs(m_accX);
        const double ay = std::abs(m_accY);
        if (ax > swipeTravel && ax > dominance * ay) {
            m_consumed = true;
            action = m_accX < 0 ? Action::NextPage : Action::PreviousPage;
        } else if (ay > pullTravel && ay > dominance * ax) {
            m_consumed = true;
            action = m_accY > 0 ? Action::Open : Action::Close;
        }
    }

    if (sample.phase & (ScrollSample::Ended | ScrollSample::Cancelled))
        reset();
    return action;
}

ScrollGesture::Action ScrollGesture::wheel(const ScrollSample &sample, const QDateTime &now)
{
    if (m_lastWheelSwipe.isValid() && m_lastWheelSwipe.msecsTo(now) <= wheelPauseMs)
        return Action::None;

    double delta = 0;
    if (std::abs(sample.deltaX) > wheelDeadZone && std::abs(sample.deltaX) > std::abs(sample.deltaY))
        delta = sample.deltaX;
    else if (std::abs(sample.deltaY) > wheelDeadZone)
        delta = sample.deltaY;
    else
        return Action::None;

    m_lastWheelSwipe = now;
    return delta < 0 ? Action::NextPage : Action::PreviousPage;
}
