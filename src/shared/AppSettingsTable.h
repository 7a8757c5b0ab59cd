#pragma once

#include "SettingsEnums.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Every setting of the user defaults, once. `AppSettings` makes from each row
// its property (getter, setter, `…Changed` signal), its reading from the
// store and its writing back; the tests make their tables from it too.
//
// A row is X(type, name, Name, default, limits, rule, label):
// - type: bool, qint64, double, QString, QStringList, an enumeration of
//   `SettingsEnums` (written out in full, as QML looks it up) or a list of
//   pages. The type chooses how the value is kept in the store: a JSON
//   boolean, integer, double or string, an enumeration by its case name, a
//   list as an array of strings (see "Reading rules" in AppSettings.h).
// - name: the property's name and the key in the store. Never rename a key:
//   the users' files keep it.
// - Name: the same with a capital, for the setter (setName).
// - default: what a missing or unreadable value reads as.
// - limits: `limits(minimum, maximum, step)` for a number the settings window
//   offers within bounds (its stepper or slider reads them), else `{}`. The
//   store keeps any value; the window only offers these.
// - rule: how a value read or assigned is brought into shape, and what a
//   missing key reads as (the place for a migration from an older form):
//   `Stored` (as it is, else the default), `PageOrder` (every page once:
//   the missing ones appended), `HiddenPages` (a set in page order; with no
//   stored set, the first-run rule of AppSettings::Environment hides the
//   pages of applications that are absent). The rules are in AppSettings.cpp.
// - label: the French text of the setting's row in the settings window (a
//   switch's or a picker's label), `u""` for a setting no row shows by
//   itself. Every pane's texts start from these labels (keyed by the
//   setting's name); a pane that words a setting its own way says so in its
//   presenter's `texts()`.
//
// Rows keep their order: it is the properties' order.
#define ORVO_APP_SETTINGS(X) \
    /* How the expanded island opens. */ \
    X(SettingsEnums::OpenMode, openMode, OpenMode, OpenMode::Hover, {}, Stored, u"Ouvrir l'île") \
    /* Pointer rest time, in seconds, before hover opens the island. */ \
    X(double, hoverDelay, HoverDelay, 0.18, limits(0, 0.8, 0.05), Stored, u"Délai de survol") \
    /* Close the expanded island when the pointer leaves it. */ \
    X(bool, collapseOnLeave, CollapseOnLeave, true, {}, Stored, u"Refermer quand le pointeur s'éloigne") \
    /* Haptic feedback. */ \
    X(bool, haptics, Haptics, true, {}, Stored, u"Retour haptique (sans effet : aucun trackpad haptique sur ce bureau)") \
    /* Which screen carries the island. */ \
    X(SettingsEnums::DisplayChoice, display, Display, DisplayChoice::BuiltIn, {}, Stored, u"Écran") \
    /* Show the compact activity beside the notch. */ \
    X(bool, compactActivities, CompactActivities, true, {}, Stored, u"Activités compactes autour de l'encoche") \
    /* Switch to the music page when music starts. */ \
    X(bool, musicPriority, MusicPriority, true, {}, Stored, u"Basculer sur la musique dès qu'elle démarre") \
    /* Show the status item. */ \
    X(bool, showMenuBarIcon, ShowMenuBarIcon, true, {}, Stored, u"Icône dans la zone de notification du tableau de bord") \
    /* Order of the pages: always every page once. */ \
    X(QList<SettingsEnums::IslandPage>, pageOrder, PageOrder, SettingsEnums::allCases<IslandPage>(), {}, PageOrder, u"") \
    /* Pages hidden from the island (a set, kept in page order). */ \
    X(QList<SettingsEnums::IslandPage>, disabledPages, DisabledPages, {}, {}, HiddenPages, u"") \
    /* The current page (compact activity and expanded page). */ \
    X(SettingsEnums::IslandPage, selectedPage, SelectedPage, IslandPage::Music, {}, Stored, u"") \
    /* Where now-playing information comes from. */ \
    X(SettingsEnums::MusicSource, musicSource, MusicSource, MusicSource::Automatic, {}, Stored, u"Lire depuis") \
    /* Step of fast forward and rewind, in seconds. */ \
    X(qint64, seekInterval, SeekInterval, 15, {}, Stored, u"Avance et retour rapides") \
    /* Animated level bars of the playing track. */ \
    X(bool, liveBars, LiveBars, true, {}, Stored, u"Barres animées en direct") \
    /* Keep a paused track in the compact activity. */ \
    X(bool, showPausedCompact, ShowPausedCompact, true, {}, Stored, u"Garder le titre en pause dans l'encoche") \
    /* Banner at each track change. */ \
    X(bool, trackChangePreview, TrackChangePreview, true, {}, Stored, u"Aperçu à chaque changement de morceau") \
    /* Weather for the current location or the chosen city. */ \
    X(SettingsEnums::WeatherLocationMode, weatherMode, WeatherMode, WeatherLocationMode::Current, {}, Stored, u"Météo de") \
    /* Name of the chosen city. */ \
    X(QString, cityName, CityName, {}, {}, Stored, u"") \
    /* Latitude of the chosen city, in degrees (default: Paris). */ \
    X(double, cityLatitude, CityLatitude, 48.8566, {}, Stored, u"") \
    /* Longitude of the chosen city, in degrees (default: Paris). */ \
    X(double, cityLongitude, CityLongitude, 2.3522, {}, Stored, u"") \
    /* Unit of shown temperatures. */ \
    X(SettingsEnums::TemperatureUnit, temperatureUnit, TemperatureUnit, TemperatureUnit::Celsius, {}, Stored, u"Unité") \
    /* Weather refresh interval, in minutes. */ \
    X(qint64, weatherRefreshMinutes, WeatherRefreshMinutes, 15, {}, Stored, u"Actualisation") \
    /* Volume wings in the notch. */ \
    X(bool, volumeHUD, VolumeHUD, true, {}, Stored, u"Afficher le volume dans l'encoche") \
    /* Announce audio-output changes. */ \
    X(bool, outputChangeBanner, OutputChangeBanner, true, {}, Stored, u"Signaler les changements de sortie audio") \
    /* Banner when an accessory connects, with its batteries. */ \
    X(bool, deviceBanners, DeviceBanners, true, {}, Stored, u"Bandeau à la connexion, avec les batteries") \
    /* Show the charge when the power cable is plugged in. */ \
    X(bool, chargingBanner, ChargingBanner, true, {}, Stored, u"Afficher la charge au branchement du câble") \
    /* Low-battery alerts. */ \
    X(bool, lowBatteryAlerts, LowBatteryAlerts, true, {}, Stored, u"Alertes de batterie faible (20 % et 10 %)") \
    /* External drives (with eject). */ \
    X(bool, showDrives, ShowDrives, true, {}, Stored, u"Disques et clés USB (avec bouton Éjecter)") \
    /* External displays. */ \
    X(bool, showDisplays, ShowDisplays, true, {}, Stored, u"Écrans externes") \
    /* Where Claude usage limits come from. */ \
    X(SettingsEnums::ClaudeSource, claudeSource, ClaudeSource, ClaudeSource::Off, {}, Stored, u"") \
    /* Claude usage refresh interval, in minutes. */ \
    X(qint64, claudeRefreshMinutes, ClaudeRefreshMinutes, 2, {}, Stored, u"") \
    /* Alert at each step of the 5-hour Claude limit. */ \
    X(bool, claudeAlerts, ClaudeAlerts, true, {}, Stored, u"") \
    /* Step between two Claude alerts, in percent. */ \
    X(qint64, claudeAlertStep, ClaudeAlertStep, 10, {}, Stored, u"") \
    /* Also post Claude alerts as system notifications. */ \
    X(bool, claudeSystemNotification, ClaudeSystemNotification, false, {}, Stored, u"") \
    /* Sound with Claude alerts. */ \
    X(bool, claudeAlertSound, ClaudeAlertSound, true, {}, Stored, u"") \
    /* Also alert on the weekly Claude limit. */ \
    X(bool, claudeWeeklyAlerts, ClaudeWeeklyAlerts, false, {}, Stored, u"") \
    /* Renew an expired Claude Code token automatically. */ \
    X(bool, claudeAutoRefresh, ClaudeAutoRefresh, false, {}, Stored, u"Renouveler automatiquement le jeton expiré") \
    /* Where Codex usage limits come from. */ \
    X(SettingsEnums::CodexSource, codexSource, CodexSource, CodexSource::Off, {}, Stored, u"") \
    /* Codex usage refresh interval, in minutes. */ \
    X(qint64, codexRefreshMinutes, CodexRefreshMinutes, 5, {}, Stored, u"") \
    /* Alert at each step of the 5-hour Codex limit. */ \
    X(bool, codexAlerts, CodexAlerts, true, {}, Stored, u"") \
    /* Step between two Codex alerts, in percent. */ \
    X(qint64, codexAlertStep, CodexAlertStep, 10, {}, Stored, u"") \
    /* Also alert on the weekly Codex limit. */ \
    X(bool, codexWeeklyAlerts, CodexWeeklyAlerts, false, {}, Stored, u"") \
    /* Sound with Codex alerts. */ \
    X(bool, codexAlertSound, CodexAlertSound, true, {}, Stored, u"") \
    /* Also post Codex alerts as system notifications. */ \
    X(bool, codexSystemNotification, CodexSystemNotification, false, {}, Stored, u"") \
    /* Show Slack in the island. */ \
    X(bool, slackEnabled, SlackEnabled, true, {}, Stored, u"Afficher Slack dans l'île") \
    /* Banner at each new Slack notification. */ \
    X(bool, slackBanners, SlackBanners, true, {}, Stored, u"Bandeau à chaque nouvelle notification") \
    /* Show sender and message of Slack notifications. */ \
    X(bool, slackContent, SlackContent, true, {}, Stored, u"Afficher l'expéditeur et le message") \
    /* Hide the message text (screen sharing). */ \
    X(bool, slackHidePreview, SlackHidePreview, false, {}, Stored, u"Masquer le texte des messages (partage d'écran)") \
    /* Drop zones when files are dragged towards the notch. */ \
    X(bool, dropZones, DropZones, true, {}, Stored, u"Faire glisser un fichier vers l'encoche ouvre KDE Connect et l'étagère") \
    /* Identifiers of calendars not shown, in order. */ \
    X(QStringList, hiddenCalendars, HiddenCalendars, {}, {}, Stored, u"") \
    /* Show all-day events. */ \
    X(bool, showAllDayEvents, ShowAllDayEvents, true, {}, Stored, u"Afficher les évènements sur toute la journée") \
    /* Reminder in the notch before each event. */ \
    X(bool, eventReminders, EventReminders, true, {}, Stored, u"Rappel dans l'encoche avant chaque évènement") \
    /* How long before an event the reminder comes, in minutes. */ \
    X(qint64, reminderMinutes, ReminderMinutes, 5, {}, Stored, u"Délai du rappel") \
    /* Length of a focus block, in minutes. */ \
    X(qint64, focusMinutes, FocusMinutes, 25, limits(5, 180, 5), Stored, u"Durée d'une session") \
    /* Length of a break, in minutes. */ \
    X(qint64, breakMinutes, BreakMinutes, 5, limits(1, 60, 1), Stored, u"Durée d'une pause") \
    /* Number of focus blocks in a run. */ \
    X(qint64, focusSessions, FocusSessions, 3, limits(1, 8, 1), Stored, u"Nombre de sessions") \
    /* Start the next block automatically after a break. */ \
    X(bool, focusAutoContinue, FocusAutoContinue, true, {}, Stored, u"Enchaîner automatiquement après la pause") \
    /* Background noise during focus blocks. */ \
    X(bool, focusSound, FocusSound, false, {}, Stored, u"Bruit de fond pendant les sessions") \
    /* Text of the current focus task. */ \
    X(QString, focusTask, FocusTask, {}, {}, Stored, u"") \
    /* Fill every service with sample data instead of starting it. */ \
    X(bool, demoMode, DemoMode, false, {}, Stored, u"Données de démonstration") \
    /* The first launch has been handled. */ \
    X(bool, onboarded, Onboarded, false, {}, Stored, u"")

// The bounds within which the settings window offers a number.
struct SettingLimits {
    double minimum = 0;
    double maximum = 0;
    double step = 1;
};

constexpr std::optional<SettingLimits> limits(double minimum, double maximum, double step)
{
    return SettingLimits{minimum, maximum, step};
}
