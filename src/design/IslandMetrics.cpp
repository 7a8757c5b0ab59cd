#include "IslandMetrics.h"

QEasingCurve IslandMetrics::spring()
{
    return springCurve<springSpec.response, springSpec.damping>();
}

int IslandMetrics::springDuration()
{
    return springSpec.durationMs();
}

QEasingCurve IslandMetrics::snappy()
{
    return springCurve<snappySpec.response, snappySpec.damping>();
}

int IslandMetrics::snappyDuration()
{
    return snappySpec.durationMs();
}

QEasingCurve IslandMetrics::press()
{
    return springCurve<pressSpec.response, pressSpec.damping>();
}

int IslandMetrics::pressDuration()
{
    return pressSpec.durationMs();
}

QEasingCurve IslandMetrics::trackText()
{
    return springCurve<trackTextSpec.response, trackTextSpec.damping>();
}

int IslandMetrics::trackTextDuration()
{
    return trackTextSpec.durationMs();
}

QEasingCurve IslandMetrics::artwork()
{
    return springCurve<artworkSpec.response, artworkSpec.damping>();
}

int IslandMetrics::artworkDuration()
{
    return artworkSpec.durationMs();
}

IslandMetrics *IslandMetrics::instance()
{
    static auto *metrics = new IslandMetrics;
    return metrics;
}

IslandMetrics *IslandMetrics::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}
