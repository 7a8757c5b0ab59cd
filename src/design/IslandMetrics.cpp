#include "IslandMetrics.h"

QEasingCurve IslandMetrics::spring()
{
    return springCurve<springSpec>();
}

int IslandMetrics::springDuration()
{
    return springSpec.durationMs();
}

QEasingCurve IslandMetrics::snappy()
{
    return springCurve<snappySpec>();
}

int IslandMetrics::snappyDuration()
{
    return snappySpec.durationMs();
}

QEasingCurve IslandMetrics::press()
{
    return springCurve<pressSpec>();
}

int IslandMetrics::pressDuration()
{
    return pressSpec.durationMs();
}

QEasingCurve IslandMetrics::trackText()
{
    return springCurve<trackTextSpec>();
}

int IslandMetrics::trackTextDuration()
{
    return trackTextSpec.durationMs();
}

QEasingCurve IslandMetrics::artwork()
{
    return springCurve<artworkSpec>();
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
