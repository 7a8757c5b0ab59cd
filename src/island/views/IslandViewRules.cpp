#include "IslandViewRules.h"

#include "design/Color.h"
#include "design/IslandMetrics.h"
#include "design/PageCatalogue.h"
#include "services/nowplaying/NowPlayingService.h"
#include "services/weather/WeatherSnapshot.h"
#include "shared/Clock.h"
#include "shared/Format.h"

#include <QPointF>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

IslandViewRules::IslandViewRules(QObject *parent)
    : QObject(parent)
{
}

IslandViewRules *IslandViewRules::create(QQmlEngine *, QJSEngine *)
{
    static IslandViewRules *const rules = new IslandViewRules;
    QJSEngine::setObjectOwnership(rules, QJSEngine::CppOwnership);
    return rules;
}

qreal IslandViewRules::topRadius(Presentation::Case presentation)
{
    using enum Presentation::Case;
    switch (presentation) {
    case Banner:
        return 10;
    case Expanded:
    case Drop:
        return 12;
    case Compact:
    case Wings:
    case Notch:
        break;
    }
    return 6;
}

qreal IslandViewRules::bottomRadius(Presentation::Case presentation)
{
    using enum Presentation::Case;
    switch (presentation) {
    case Compact:
    case Wings:
        return 14;
    case Banner:
        return 26;
    case Expanded:
    case Drop:
        return 32;
    case Notch:
        break;
    }
    return 10;
}

qreal IslandViewRules::wingsSideWidth(qreal islandWidth, qreal notchWidth)
{
    return std::max<qreal>(0, (islandWidth - 30 - (notchWidth - 8)) / 2);
}

QColor IslandViewRules::batteryTint(bool charging, bool pluggedIn, bool charged, bool lowPowerMode, int level)
{
    if (charging || (pluggedIn && charged))
        return Color::systemGreenDark();
    if (lowPowerMode)
        return Color::systemYellowDark();
    if (level > 20)
        return QColor(Qt::white);
    return Color::systemRedDark();
}

QString IslandViewRules::levelText(qint64 level)
{
    return QString::number(level) + u" %"_s;
}

bool IslandViewRules::eventInProgress(const QDateTime &start, const QDateTime &end, const QDateTime &now)
{
    return start <= now && end > now;
}

QString IslandViewRules::eventLabel(const QDateTime &start, const QDateTime &end, const QDateTime &now)
{
    if (eventInProgress(start, end, now))
        return u"en cours"_s;
    const double seconds = double(now.msecsTo(start)) / 1000.0;
    const qint64 minutes = qint64(std::ceil(seconds / 60.0));
    if (minutes > 60)
        return Format::hour(start);
    return QString::number(std::max<qint64>(minutes, 1)) + u" min"_s;
}

QString IslandViewRules::temperatureText(double temperature)
{
    const std::optional<qint64> degrees = WeatherSnapshot::wholeDegrees(temperature);
    return degrees ? QString::number(*degrees) + u"°"_s : u"—°"_s;
}

QColor IslandViewRules::usageColor(double fiveHourUtilization, const QColor &brand)
{
    if (!std::isnan(fiveHourUtilization) && fiveHourUtilization >= 90)
        return Color::systemRedDark();
    return brand;
}

QColor IslandViewRules::focusTint(bool pause)
{
    return pause ? Color::systemGreenDark() : Color::systemBlueDark();
}

QColor IslandViewRules::chargingColor(int level, bool pluggedIn)
{
    if (pluggedIn)
        return Color::systemGreenDark();
    if (level <= 20)
        return Color::systemRedDark();
    return QColor(Qt::white);
}

QString IslandViewRules::chargingStatus(bool charging, bool pluggedIn)
{
    if (!pluggedIn)
        return u"Sur batterie"_s;
    return charging ? u"En charge"_s : u"Branché"_s;
}

qreal IslandViewRules::volumeFill(double level, bool muted, qreal width)
{
    const double v = muted ? 0.0 : level;
    return std::max<qreal>(v * width, 4);
}

int IslandViewRules::speakerWaves(double level)
{
    if (!(level > 0))
        return 0;
    if (level > 2.0 / 3.0)
        return 3;
    return level > 1.0 / 3.0 ? 2 : 1;
}

QString IslandViewRules::connectionText(Transient::Case kind, bool connected)
{
    if (connected)
        return u"Connecté"_s;
    return kind == Transient::Case::Drive ? u"Éjecté"_s : u"Déconnecté"_s;
}

QColor IslandViewRules::alertColor(qint64 percent, const QColor &brand)
{
    return percent >= 90 ? Color::systemRedDark() : brand;
}

QString IslandViewRules::limitTitle(const QString &name, qint64 percent)
{
    return name + u" · "_s + QString::number(percent) + u" % utilisés"_s;
}

QString IslandViewRules::limitSubtitle(bool weekly, const QDateTime &resetsAt)
{
    const QString base = weekly ? u"Limite hebdomadaire"_s : u"Limite de 5 h"_s;
    if (!resetsAt.isValid())
        return base;
    return base + u" · réinitialisation à "_s + Format::resetMoment(resetsAt);
}

QString IslandViewRules::lowBatterySubtitle(int level)
{
    return QString::number(level) + u" % restants · branchez votre ordinateur"_s;
}

QString IslandViewRules::eventTimeText(const QDateTime &start, const QString &timeRange, const QDateTime &now)
{
    if (start > now)
        return u"Dans "_s + Format::duration(double(now.msecsTo(start)) / 1000.0) + u" · "_s + timeRange;
    return u"Maintenant · "_s + timeRange;
}

QColor IslandViewRules::batteryRingColor(int level)
{
    return level > 20 ? Color::systemGreenDark() : Color::systemRedDark();
}

qreal IslandViewRules::dotWidth(bool selected)
{
    return selected ? 14 : 5;
}

qreal IslandViewRules::fittedSpacing(qreal spacing, qreal minimum, qreal contentHeight, int gaps, qreal available)
{
    if (gaps <= 0)
        return spacing;
    const qreal room = (available - contentHeight) / gaps;
    return std::clamp(room, std::min(minimum, spacing), spacing);
}

QDateTime IslandViewRules::now()
{
    return Clock::shared().now();
}

QString IslandViewRules::percentText(double value)
{
    return Format::percent(value);
}

QString IslandViewRules::timeText(double seconds)
{
    return Format::time(seconds);
}

int IslandViewRules::motionDuration(IslandModel::Animation motion)
{
    switch (motion) {
    case IslandModel::Animation::Spring:
        return IslandMetrics::springDuration();
    case IslandModel::Animation::Snappy:
        return IslandMetrics::snappyDuration();
    case IslandModel::Animation::EaseOut:
        return 180;
    case IslandModel::Animation::None:
        break;
    }
    return 0;
}

QEasingCurve IslandViewRules::motionEasing(IslandModel::Animation motion)
{
    if (motion == IslandModel::Animation::Spring)
        return IslandMetrics::spring();
    if (motion == IslandModel::Animation::Snappy)
        return IslandMetrics::snappy();
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return easeOut;
}

QString IslandViewRules::pageTitle(IslandPage page)
{
    return PageCatalogue::title(page);
}

QString IslandViewRules::pageSymbol(IslandPage page)
{
    return PageCatalogue::symbol(page);
}

QColor IslandViewRules::pageTint(IslandPage page)
{
    return PageCatalogue::tint(page);
}

QImage IslandViewRules::artworkOf(NowPlayingService *nowPlaying, int)
{
    return nowPlaying ? nowPlaying->artwork() : QImage();
}

QString IslandViewRules::limitSubtitleOf(bool weekly, const QVariant &resetsAt)
{
    return limitSubtitle(weekly, resetsAt.toDateTime());
}
