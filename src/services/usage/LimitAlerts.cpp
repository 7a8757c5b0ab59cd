#include "LimitAlerts.h"

#include "shared/UserDefaults.h"

#include <cmath>

namespace LimitAlerts {

namespace {

// Every double in [-2^63, 2^63) converts to a 64-bit integer.
constexpr double int64Bound = 9223372036854775808.0;

std::optional<qint64> wholePart(double utilization)
{
    if (!std::isfinite(utilization))
        return std::nullopt;
    const double whole = std::floor(utilization);
    if (whole < -int64Bound || whole >= int64Bound)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

// Minutes since 1970 of the reset moment, rounded half away from zero; -1
// without one.
double windowIdentity(const QDateTime &resetsAt)
{
    if (!resetsAt.isValid())
        return -1;
    return std::round(double(resetsAt.toMSecsSinceEpoch()) / 60000.0);
}

} // namespace

std::optional<qint64> crossedThreshold(const ClaudeLimit &limit, const QString &key, qint64 step,
                                       UserDefaults &defaults)
{
    const std::optional<qint64> used = wholePart(limit.utilization);
    if (!used)
        return std::nullopt;

    const qint64 s = step > 1 ? step : 1;
    const qint64 bucket = std::min<qint64>(s * (*used / s), 100);
    const double window = windowIdentity(limit.resetsAt);
    const QString windowKey = key + u".window";
    const QString bucketKey = key + u".bucket";

    const std::optional<double> stored = defaults.exactDouble(windowKey);
    if (!stored || std::isnan(*stored)) {
        defaults.setDouble(windowKey, window);
        defaults.setInt(bucketKey, bucket);
        return std::nullopt;
    }

    qint64 previous = defaults.exactInt(bucketKey).value_or(0);
    if (std::fabs(*stored - window) > 3) {
        defaults.setDouble(windowKey, window);
        previous = 0;
    }

    if (previous < bucket && bucket >= s) {
        defaults.setInt(bucketKey, bucket);
        return bucket;
    }
    defaults.setInt(bucketKey, std::min(bucket, previous));
    return std::nullopt;
}

std::optional<qint64> crossedThreshold(const ClaudeLimit &limit, const QString &key, qint64 step)
{
    return crossedThreshold(limit, key, step, UserDefaults::shared());
}

} // namespace LimitAlerts
