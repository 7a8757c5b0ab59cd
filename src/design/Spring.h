#pragma once

#include <QEasingCurve>

// A critically-or-under-damped spring described the way the island's motion is
// designed: `response` is the period of the undamped oscillation in seconds and
// `damping` the damping fraction (1 = critically damped, below 1 overshoots).
//
// QML's SpringAnimation follows a moving target with a velocity model; the
// island instead animates between two fixed values along the spring's step
// response. That response becomes an easing curve over the spring's settling
// time, so a spring is used as `duration: …Duration; easing: …` in QML.
struct Spring
{
    double response = 0.5;
    double damping = 1.0;

    // The step response (0 → 1) after `seconds`.
    double value(double seconds) const;
    // Seconds until the oscillation's envelope stays within 0.1 % of the target.
    double settlingTime() const;
    // settlingTime() in whole milliseconds, as QML animations want it.
    int durationMs() const;
    // value() over the settling time, for progress 0 … 1; exactly 0 and 1 at the ends.
    double progress(double p) const;
    // progress() for a settling time already known.
    double progressOver(double p, double duration) const;
};

// QEasingCurve's custom type takes a plain function pointer, so each spring
// the design uses is its own instantiation, on a constant of static storage
// (not on two doubles: clang 14, which builds the sanitizer and fuzz builds,
// takes no floating-point template arguments).
template <const Spring &S>
qreal springEasing(qreal p)
{
    static const double duration = S.settlingTime();
    return S.progressOver(p, duration);
}

template <const Spring &S>
QEasingCurve springCurve()
{
    QEasingCurve curve;
    curve.setCustomType(&springEasing<S>);
    return curve;
}
