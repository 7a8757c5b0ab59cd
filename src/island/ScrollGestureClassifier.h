#pragma once

#include "island/ScrollSample.h"

#include <QInputDevice>
#include <QPoint>

#include <optional>

class QWheelEvent;

// What a wheel event delivered, stripped to what the classification needs.
struct WheelInput {
    QPoint angleDelta; // eighths of a degree; 120 = one wheel notch
    QPoint pixelDelta; // null when the device reports none
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
    bool inverted = false;
    QInputDevice::DeviceType device = QInputDevice::DeviceType::Unknown;
    qint64 timestampMs = 0;

    static WheelInput from(const QWheelEvent &event);
};

// Tells touchpad scrolling from wheel notches and gives touchpad scrolling the
// gesture phases the island's gesture logic expects.
//
// Where the window system sends real phases (Qt::ScrollBegin … ScrollMomentum),
// they are kept. X11 sends none: a touchpad gesture then begins with the first
// step after a pause of more than `gesturePauseMs`; every step is a change.
// Glides after a flick cannot be told from finger motion there.
class ScrollGestureClassifier
{
public:
    enum class Kind { Wheel, Touchpad };

    static constexpr qint64 gesturePauseMs = 180;
    static constexpr qint64 wheelPauseMs = 320;

    static Kind kind(const WheelInput &input);

    // The sample to feed to ScrollGesture, or none while partial wheel
    // notches add up.
    std::optional<ScrollSample> classify(const WheelInput &input);

private:
    std::optional<qint64> m_lastTouchpadMs;
    std::optional<qint64> m_lastWheelMs;
    QPoint m_wheelRest; // partial notches not yet handed on
};
