#include "Spring.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double settleTolerance = 0.001;
}

double Spring::value(double t) const
{
    if (t <= 0)
        return 0;
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = damping;
    if (zeta < 1) {
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        const double envelope = std::exp(-zeta * omega * t);
        return 1 - envelope * (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
    }
    if (zeta == 1)
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    // Over-damped: two real roots.
    const double root = std::sqrt(zeta * zeta - 1);
    const double r1 = -omega * (zeta - root);
    const double r2 = -omega * (zeta + root);
    return 1 - (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
}

double Spring::settlingTime() const
{
    // The last moment the motion is farther than the tolerance from its target,
    // found by walking back from well past the envelope's decay.
    const double omega = 2 * std::numbers::pi / response;
    const double decay = damping <= 1 ? damping * omega : omega * (damping - std::sqrt(damping * damping - 1));
    const double horizon = 3 * std::log(1 / settleTolerance) / decay;
    constexpr double step = 0.0005;
    for (double t = horizon; t > 0; t -= step) {
        if (std::abs(value(t) - 1) > settleTolerance)
            return t + step;
    }
    return step;
}

int Spring::durationMs() const
{
    return int(std::lround(settlingTime() * 1000));
}

double Spring::progress(double p) const
{
    return progressOver(p, settlingTime());
}

double Spring::progressOver(double p, double duration) const
{
    if (p <= 0)
        return 0;
    if (p >= 1)
        return 1;
    return value(p * duration);
}
