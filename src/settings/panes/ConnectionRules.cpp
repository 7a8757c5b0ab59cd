#include "ConnectionRules.h"

#include "settings/panes/PillColor.h"
#include "shared/Format.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using SettingsEnums::ClaudeSource;
using SettingsEnums::CodexSource;
using Kind = ConnectionAction::Kind;
using State = PermissionsCenter::State;

namespace ConnectionRules {

namespace {

ConnectionAction selectPane(const QString &pane)
{
    return {Kind::SelectPane, pane};
}

ConnectionRow makeRow(const QString &name, const QString &symbol, const QColor &color, const QString &title)
{
    ConnectionRow row;
    row.name = name;
    row.symbol = symbol;
    row.color = color;
    row.title = title;
    return row;
}

QString alertSuffix(qint64 step)
{
    return u" · alerte tous les "_s + QString::number(step) + u" %"_s;
}

} // namespace

QString claudeWebHost()
{
    return u"claude.ai"_s;
}

Pill usageStatus(bool sourceOff, ClaudeStatus::Kind status)
{
    if (sourceOff)
        return {u"Non connecté"_s, PillColor::gray()};
    switch (status) {
    case ClaudeStatus::Kind::Off:
    case ClaudeStatus::Kind::Loading:
        return {u"Connexion…"_s, PillColor::orange()};
    case ClaudeStatus::Kind::Ok:
        return {u"Connecté"_s, PillColor::green()};
    case ClaudeStatus::Kind::Failed:
        break;
    }
    return {u"Erreur"_s, PillColor::red()};
}

Pill permissionPill(State state)
{
    switch (state) {
    case State::Granted:
        return {u"Autorisé"_s, PillColor::green()};
    case State::Denied:
        return {u"Refusé"_s, PillColor::red()};
    case State::NotDetermined:
        return {u"À autoriser"_s, PillColor::orange()};
    case State::Unavailable:
        break;
    }
    return {u"App fermée"_s, PillColor::gray()};
}

Pill servicePermissionPill(State state)
{
    // Here "unavailable" means the service itself is missing (no BlueZ, no
    // notification server), not a closed app: say so, in the gray of
    // every other unavailable source.
    if (state == State::Unavailable)
        return {u"Indisponible"_s, PillColor::gray()};
    return permissionPill(state);
}

Pill locationPill(WeatherService::LocationStatus status)
{
    switch (status) {
    case WeatherService::LocationStatus::NotDetermined:
        return {u"À autoriser"_s, PillColor::orange()};
    case WeatherService::LocationStatus::Restricted:
    case WeatherService::LocationStatus::Denied:
        return {u"Refusé"_s, PillColor::red()};
    case WeatherService::LocationStatus::Authorized:
        break;
    }
    return {u"Autorisé"_s, PillColor::green()};
}

Pill fullDiskPill(SlackService::ContentAccess access)
{
    switch (access) {
    case SlackService::ContentAccess::Unknown:
        return {u"\u2014"_s, PillColor::gray()};
    case SlackService::ContentAccess::Granted:
        return {u"Autorisé"_s, PillColor::green()};
    case SlackService::ContentAccess::Denied:
        return {u"À autoriser"_s, PillColor::orange()};
    case SlackService::ContentAccess::Unavailable:
        break;
    }
    return {u"Indisponible"_s, PillColor::gray()};
}

qint64 roundedDegrees(double temperature)
{
    if (!std::isfinite(temperature))
        return 0;
    // std::round rounds halves away from zero; the clamp keeps the
    // conversion defined for absurd values of a broken answer.
    constexpr double limit = 1e15;
    const double rounded = std::round(std::clamp(temperature, -limit, limit));
    return rounded == 0 ? 0 : qint64(rounded);
}

QString weatherLine(const WeatherSnapshot &snapshot, const QString &updatePrefix)
{
    return snapshot.place + u" · "_s + QString::number(roundedDegrees(snapshot.temperature)) + u"° · "_s
        + updatePrefix + Format::hour(snapshot.updated);
}

ConnectionRow claude(ClaudeSource source, qint64 alertStep, bool claudeCodeDetected, ClaudeStatus::Kind status)
{
    ConnectionRow row = makeRow(u"claude"_s, u"orvo.claude"_s, QColor(38, 39, 51), u"Claude"_s);
    switch (source) {
    case ClaudeSource::ClaudeCode:
        row.detail = u"Via Claude Code"_s + alertSuffix(alertStep);
        break;
    case ClaudeSource::WebSession:
        row.detail = u"Via votre session "_s + claudeWebHost() + alertSuffix(alertStep);
        break;
    case ClaudeSource::Off:
        row.detail = claudeCodeDetected ? u"Claude Code détecté sur cet ordinateur"_s
                                        : u"Limites de 5 h et hebdomadaires"_s;
        break;
    }
    const Pill pill = usageStatus(source == ClaudeSource::Off, status);
    row.statusText = pill.text;
    row.statusColor = pill.color;
    row.actionTitle = source == ClaudeSource::Off ? u"Connecter…"_s : u"Gérer…"_s;
    row.action = selectPane(u"claude"_s);
    return row;
}

ConnectionRow codex(CodexSource source, qint64 alertStep, bool detected, ClaudeStatus::Kind status)
{
    ConnectionRow row = makeRow(u"codex"_s, u"orvo.codex"_s, QColor(43, 46, 59), u"Codex (ChatGPT)"_s);
    switch (source) {
    case CodexSource::Chatgpt:
        row.detail = u"Via votre compte ChatGPT dans Codex"_s + alertSuffix(alertStep);
        break;
    case CodexSource::LocalLogs:
        row.detail = u"Via les journaux locaux de Codex"_s + alertSuffix(alertStep);
        break;
    case CodexSource::Off:
        row.detail = detected ? u"Codex détecté sur cet ordinateur"_s : u"Limites de 5 h et hebdomadaires de Codex"_s;
        break;
    }
    const Pill pill = usageStatus(source == CodexSource::Off, status);
    row.statusText = pill.text;
    row.statusColor = pill.color;
    row.actionTitle = source == CodexSource::Off ? u"Connecter…"_s : u"Gérer…"_s;
    row.action = selectPane(u"codex"_s);
    return row;
}

ConnectionRow calendar(CalendarService::Access access, bool hasGoogleAccount)
{
    ConnectionRow row = makeRow(u"calendar"_s, u"calendar"_s, QColor(255, 59, 48), u"Agenda · Google Agenda"_s);
    switch (access) {
    case CalendarService::Access::NotDetermined:
        row.detail = u"Prochains évènements et rappels"_s;
        row.statusText = u"À autoriser"_s;
        row.statusColor = PillColor::orange();
        row.action = {Kind::RequestCalendarAccess, {}};
        break;
    case CalendarService::Access::Granted:
        row.detail = hasGoogleAccount ? u"Agendas Google et Nextcloud de GNOME"_s
                                      : u"Ajoutez Google dans Comptes en ligne"_s;
        row.statusText = hasGoogleAccount ? u"Connecté"_s : u"Sans Google"_s;
        row.statusColor = hasGoogleAccount ? PillColor::green() : PillColor::orange();
        row.action = hasGoogleAccount ? selectPane(u"calendar"_s) : ConnectionAction{Kind::OpenInternetAccounts, {}};
        break;
    case CalendarService::Access::Denied:
        row.detail = u"Accès refusé dans Paramètres"_s;
        row.statusText = u"Refusé"_s;
        row.statusColor = PillColor::red();
        row.action = {Kind::OpenPrivacyPane, u"Privacy_Calendars"_s};
        break;
    }
    // The title follows only whether access is still to ask and whether a
    // Google account exists, so a refused access reads "Gérer…" or "Ajouter
    // Google…" while the button opens the privacy settings.
    if (access == CalendarService::Access::NotDetermined)
        row.actionTitle = u"Autoriser"_s;
    else
        row.actionTitle = hasGoogleAccount ? u"Gérer…"_s : u"Ajouter Google…"_s;
    return row;
}

ConnectionRow slack(bool installed, const std::optional<QString> &badge, bool running, bool enabled,
                    SlackService::ContentAccess access)
{
    ConnectionRow row = makeRow(u"slack"_s, u"bubble.left.and.bubble.right.fill"_s, QColor(74, 21, 75), u"Slack"_s);
    if (!installed)
        row.detail = u"Slack n'est pas installé"_s;
    else if (badge && *badge == u"\u2022")
        row.detail = u"Messages non lus"_s;
    else if (badge)
        row.detail = *badge + u" non lus · bandeau à chaque notification"_s;
    else if (running)
        row.detail = u"Tout est lu · bandeau à chaque notification"_s;
    else
        row.detail = u"Slack est fermé"_s;

    Pill pill;
    if (!installed)
        pill = {u"Absent"_s, PillColor::gray()};
    else if (!enabled)
        pill = {u"Désactivé"_s, PillColor::gray()};
    else if (access == SlackService::ContentAccess::Denied)
        pill = {u"Non-lus seulement"_s, PillColor::orange()};
    else if (access == SlackService::ContentAccess::Granted)
        pill = {u"Connecté"_s, PillColor::green()};
    else
        pill = {u"Actif"_s, PillColor::green()};
    row.statusText = pill.text;
    row.statusColor = pill.color;
    row.actionTitle = u"Options…"_s;
    row.action = selectPane(u"slack"_s);
    return row;
}

ConnectionRow music(NowPlayingService::Backend backend)
{
    ConnectionRow row = makeRow(u"music"_s, u"music.note"_s, QColor(250, 45, 72), u"Musique, Spotify et navigateurs"_s);
    switch (backend) {
    case NowPlayingService::Backend::Idle:
        row.detail = u"En attente"_s;
        row.statusText = u"Inactif"_s;
        row.statusColor = PillColor::gray();
        break;
    case NowPlayingService::Backend::MediaRemote:
        row.detail = u"Pilote universel actif (toutes les apps)"_s;
        row.statusText = u"Actif"_s;
        row.statusColor = PillColor::green();
        break;
    case NowPlayingService::Backend::Scripting:
        row.detail = u"Mode MPRIS (Musique et Spotify)"_s;
        row.statusText = u"Actif"_s;
        row.statusColor = PillColor::green();
        break;
    }
    row.actionTitle = u"Options…"_s;
    row.action = selectPane(u"music"_s);
    return row;
}

ConnectionRow weather(const std::optional<WeatherSnapshot> &snapshot, WeatherService::Status status)
{
    ConnectionRow row = makeRow(u"weather"_s, u"cloud.sun.fill"_s, QColor(30, 136, 245), u"Météo · Open-Meteo"_s);
    row.detail = snapshot ? weatherLine(*snapshot, u"mise à jour "_s) : u"Sans compte ni clé d'API"_s;
    Pill pill;
    if (status == WeatherService::Status::Loading)
        pill = {u"Chargement…"_s, PillColor::orange()};
    else if (status == WeatherService::Status::Failed)
        pill = {u"Erreur"_s, PillColor::red()};
    else if (!snapshot)
        pill = {u"En attente"_s, PillColor::gray()};
    else
        pill = {u"Connecté"_s, PillColor::green()};
    row.statusText = pill.text;
    row.statusColor = pill.color;
    row.actionTitle = u"Lieu…"_s;
    row.action = selectPane(u"weather"_s);
    return row;
}

ConnectionRow location(WeatherService::LocationStatus status)
{
    ConnectionRow row = makeRow(u"location"_s, u"location.fill"_s, QColor(30, 136, 245), u"Localisation"_s);
    row.detail = u"Météo de votre position actuelle"_s;
    const Pill pill = locationPill(status);
    row.statusText = pill.text;
    row.statusColor = pill.color;
    if (status == WeatherService::LocationStatus::NotDetermined) {
        row.actionTitle = u"Autoriser"_s;
        row.action = {Kind::RequestLocation, {}};
    } else {
        row.actionTitle = u"Ouvrir…"_s;
        row.action = {Kind::OpenPrivacyPane, u"Privacy_LocationServices"_s};
    }
    return row;
}

ConnectionRow bluetooth(State state)
{
    const Pill pill = servicePermissionPill(state);
    return {u"bluetooth"_s,
            u"antenna.radiowaves.left.and.right"_s,
            QColor(10, 132, 255),
            u"Bluetooth"_s,
            u"AirPods et accessoires, niveaux de batterie"_s,
            pill.text,
            pill.color,
            u"Ouvrir…"_s,
            {Kind::OpenPrivacyPane, u"Privacy_Bluetooth"_s}};
}

ConnectionRow fullDisk(SlackService::ContentAccess access)
{
    const Pill pill = fullDiskPill(access);
    return {u"fullDisk"_s,
            u"internaldrive.fill"_s,
            QColor(142, 142, 147),
            u"Accès aux notifications"_s,
            u"Expéditeur et texte des notifications Slack"_s,
            pill.text,
            pill.color,
            u"Ouvrir…"_s,
            {Kind::BeginFullDiskAccess, {}}};
}

ConnectionRow notifications(State state)
{
    const Pill pill = servicePermissionPill(state);
    const bool ask = state == State::NotDetermined;
    return {u"notifications"_s,
            u"bell.badge.fill"_s,
            QColor(255, 59, 48),
            u"Notifications"_s,
            u"Alertes Claude aussi dans la liste des notifications"_s,
            pill.text,
            pill.color,
            ask ? u"Autoriser"_s : u"Ouvrir…"_s,
            {ask ? Kind::RequestNotifications : Kind::OpenNotificationSettings, {}}};
}

ConnectionRow musicAutomation(State state)
{
    const Pill pill = permissionPill(state);
    return {u"musicAutomation"_s,
            u"applescript.fill"_s,
            QColor(142, 142, 147),
            u"Automatisation · Musique"_s,
            u"Repli si le pilote universel est indisponible ; rien à autoriser sur ce bureau"_s,
            pill.text,
            pill.color,
            {}, // players on the session bus need no permission here: no button
            {Kind::RequestAutomation, u"music"_s}};
}

ConnectionRow spotifyAutomation(State state)
{
    const Pill pill = permissionPill(state);
    return {u"spotifyAutomation"_s,
            u"applescript.fill"_s,
            QColor(29, 185, 84),
            u"Automatisation · Spotify"_s,
            u"Repli si le pilote universel est indisponible ; rien à autoriser sur ce bureau"_s,
            pill.text,
            pill.color,
            {}, // players on the session bus need no permission here: no button
            {Kind::RequestAutomation, u"spotify"_s}};
}

} // namespace ConnectionRules
