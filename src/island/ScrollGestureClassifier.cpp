#include "island/ScrollGestureClassifier.h"

#include <QWheelEvent>

#include <cstdlib>

WheelInput WheelInput::from(const QWheelEvent &event)
{
    WheelInput input;
    input.angleDelta = event.angleDelta();
    input.pixelDelta = event.pixelDelta();
    input.phase = event.phase();
    input.inverted = event.inverted();
    if (const QPointingDevice *device = event.pointingDevice())
        input.device = device->type();
    input.timestampMs = qint64(event.timestamp());
    return input;
}

ScrollGestureClassifier::Kind ScrollGestureClassifier::kind(const WheelInput &input)
{
    if (input.phase != Qt::NoScrollPhase)
        return Kind::Touchpad; // only gesture devices report phases
    switch (input.device) {
    case QInputDevice::DeviceType::TouchPad:
        return Kind::Touchpad;
    case QInputDevice::DeviceType::Mouse:
        return Kind::Wheel;
    default:
        break;
    }
    // Unknown device: whole notches come from a wheel, anything finer from a
    // touchpad.
    return input.angleDelta.x() % 120 == 0 && input.angleDelta.y() % 120 == 0 ? Kind::Wheel : Kind::Touchpad;
}

std::optional<ScrollSample> ScrollGestureClassifier::classify(const WheelInput &input)
{
    ScrollSample sample;
    sample.invertedFromDevice = input.inverted;

    if (kind(input) == Kind::Wheel) {
        // Notches: fine-grained wheels deliver parts of a notch; they count
        // once a whole notch has added up (a long pause forgets the parts).
        if (!m_lastWheelMs || input.timestampMs - *m_lastWheelMs > wheelPauseMs)
            m_wheelRest = QPoint();
        m_lastWheelMs = input.timestampMs;
        QPoint total = m_wheelRest + input.angleDelta;
        if (std::abs(total.x()) < 120 && std::abs(total.y()) < 120) {
            m_wheelRest = total;
            return std::nullopt;
        }
        m_wheelRest = QPoint();
        sample.deltaX = total.x() / 120.0;
        sample.deltaY = total.y() / 120.0;
        return sample;
    }

    // Touchpad: points; Qt's angle delta is eight times the device's scroll
    // distance when no pixel delta is given.
    const QPointF points = input.pixelDelta.isNull() ? QPointF(input.angleDelta) / 8.0 : QPointF(input.pixelDelta);
    sample.deltaX = points.x();
    sample.deltaY = points.y();

    switch (input.phase) {
    case Qt::ScrollBegin:
        sample.phase = ScrollSample::Began;
        break;
    case Qt::ScrollUpdate:
        sample.phase = ScrollSample::Changed;
        break;
    case Qt::ScrollEnd:
        sample.phase = ScrollSample::Ended;
        break;
    case Qt::ScrollMomentum:
        sample.momentum = true;
        break;
    case Qt::NoScrollPhase: {
        const bool fresh = !m_lastTouchpadMs || input.timestampMs - *m_lastTouchpadMs > gesturePauseMs;
        m_lastTouchpadMs = input.timestampMs;
        sample.phase = fresh ? ScrollSample::Phases(ScrollSample::Began | ScrollSample::Changed)
                             : ScrollSample::Phases(ScrollSample::Changed);
        break;
    }
    }
    return sample;
}
