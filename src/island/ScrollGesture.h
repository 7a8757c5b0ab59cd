#pragma once

#include "island/ScrollSample.h"

#include <QDateTime>

// Turns scroll steps over the island into at most one action per touchpad
// gesture, and into throttled page changes for a mouse wheel.
class ScrollGesture
{
public:
    enum class Action { None, NextPage, PreviousPage, Open, Close };

    // Feeds one step taken at `now` and answers what the island should do.
    Action handle(const ScrollSample &sample, const QDateTime &now);

    // Fingers moved right/down are positive.
    bool consumed() const { return m_consumed; }

private:
    Action touchpad(const ScrollSample &sample);
    Action wheel(const ScrollSample &sample, const QDateTime &now);
    void reset();

    double m_accX = 0;
    double m_accY = 0;
    bool m_consumed = false;
    QDateTime m_lastWheelSwipe; // invalid: never
};
