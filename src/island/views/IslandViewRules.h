#pragma once

#include <QColor>
#include <QDateTime>
#include <QEasingCurve>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QQmlEngine>

// The small decisions of the island views (colours, texts and measures that
// depend on the state shown), kept apart from the QML so they can be checked
// one by one. Pure functions; the QML singleton `IslandViewRules` forwards to
// them.
#include "island/IslandModel.h"
#include "services/nowplaying/NowPlayingService.h"

class IslandViewRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit IslandViewRules(QObject *parent = nullptr);

    // Radii of the island outline for a presentation case.
    Q_INVOKABLE static qreal topRadius(Presentation::Case presentation);
    Q_INVOKABLE static qreal bottomRadius(Presentation::Case presentation);

    // Width of each side of the two-sided layout beside the notch.
    Q_INVOKABLE static qreal wingsSideWidth(qreal islandWidth, qreal notchWidth);

    // Tint of the machine's battery glyph, first rule that applies: green
    // while charging or plugged in and charged, yellow in low-power mode,
    // white above 20 %, red at 20 % and below.
    Q_INVOKABLE static QColor batteryTint(bool charging, bool pluggedIn, bool charged, bool lowPowerMode, int level);

    // "87 %": a whole number, a plain space, the per-cent sign.
    Q_INVOKABLE static QString levelText(qint64 level);

    // The short text of the next calendar event beside the notch: "en cours",
    // "N min" (rounded up, at least 1, up to 60) or its start hour.
    Q_INVOKABLE static QString eventLabel(const QDateTime &start, const QDateTime &end, const QDateTime &now);
    Q_INVOKABLE static bool eventInProgress(const QDateTime &start, const QDateTime &end, const QDateTime &now);

    // The temperature beside the notch: rounded half away from zero, then "°".
    Q_INVOKABLE static QString temperatureText(double temperature);

    // Red from 90 % of the five-hour window on, the brand colour below (and
    // when there is no usage: pass NaN).
    Q_INVOKABLE static QColor usageColor(double fiveHourUtilization, const QColor &brand);

    // Green during a focus pause, blue otherwise.
    Q_INVOKABLE static QColor focusTint(bool pause);

    // Charging wings: one colour for the status, the percentage and the glyph.
    Q_INVOKABLE static QColor chargingColor(int level, bool pluggedIn);
    Q_INVOKABLE static QString chargingStatus(bool charging, bool pluggedIn);

    // Width of the volume bar's fill: never below a 4-point stub.
    Q_INVOKABLE static qreal volumeFill(double level, bool muted, qreal width);
    // How many of the speaker's three waves are lit at `level` (0 … 1): one
    // above 0, two above 1/3, three above 2/3.
    Q_INVOKABLE static int speakerWaves(double level);

    // The right side of accessory, drive and display wings.
    Q_INVOKABLE static QString connectionText(Transient::Case kind, bool connected);

    // Usage-limit banners.
    Q_INVOKABLE static QColor alertColor(qint64 percent, const QColor &brand);
    Q_INVOKABLE static QString limitTitle(const QString &name, qint64 percent);
    static QString limitSubtitle(bool weekly, const QDateTime &resetsAt);
    Q_INVOKABLE static QString limitSubtitleOf(bool weekly, const QVariant &resetsAt);

    // Low-battery banner.
    Q_INVOKABLE static QString lowBatterySubtitle(int level);

    // Event banner: "Dans 5 min · 14:00 – 15:00" or "Maintenant · …".
    Q_INVOKABLE static QString eventTimeText(const QDateTime &start, const QString &timeRange, const QDateTime &now);

    // Accessory battery rings: green above 20 %, red at 20 % and below.
    Q_INVOKABLE static QColor batteryRingColor(int level);

    // Format::percent and Format::time for the views.
    Q_INVOKABLE static QString percentText(double value);
    Q_INVOKABLE static QString timeText(double seconds);

    // The island's motions by the name the model gives for a change
    // ("spring", "snappy", "easeOut"; anything else is immediate).
    Q_INVOKABLE static int motionDuration(IslandModel::Animation motion);
    Q_INVOKABLE static QEasingCurve motionEasing(IslandModel::Animation motion);

    // The page catalogue.
    Q_INVOKABLE static QString pageTitle(SettingsEnums::IslandPage page);
    Q_INVOKABLE static QString pageSymbol(SettingsEnums::IslandPage page);
    Q_INVOKABLE static QColor pageTint(SettingsEnums::IslandPage page);

    // Page dots.
    Q_INVOKABLE static qreal dotWidth(bool selected);

    // The space between `gaps + 1` stacked items, `contentHeight` high in
    // all, so they fit in `available`: `spacing` when there is room, less
    // when there is not, never below `minimum` (what still overflows is
    // clipped). The open island's page area is fixed; a page whose texts
    // come out a little taller than planned closes up instead of losing
    // its last row.
    Q_INVOKABLE static qreal fittedSpacing(qreal spacing, qreal minimum, qreal contentHeight, int gaps,
                                           qreal available);

    // The artwork of the playing item (null image when none); `artworkID`
    // is only there so a binding follows artwork changes.
    Q_INVOKABLE static QImage artworkOf(NowPlayingService *nowPlaying, int artworkID);

    // The current time for texts computed when a view is drawn.
    Q_INVOKABLE static QDateTime now();

    static IslandViewRules *create(QQmlEngine *, QJSEngine *);
};
