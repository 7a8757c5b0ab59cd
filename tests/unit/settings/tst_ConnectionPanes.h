#pragma once

#include "SettingsFixture.h"
#include "fakes/FakeWeatherSources.h"
#include "fakes/ManualClock.h"
#include "fakes/RecordingConnectionOpeners.h"
#include "fakes/calendar/FakeCalendarStore.h"
#include "fakes/calendar/RecordingCalendarDesktop.h"
#include "settings/SettingsRouter.h"
#include "settings/panes/CalendarPanePresenter.h"
#include "settings/panes/ConnectionRules.h"
#include "settings/panes/ConnectionsPanePresenter.h"
#include "settings/panes/PillColor.h"
#include "settings/panes/WeatherPanePresenter.h"
#include "shared/Format.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace connectionpanes {

using Kind = ConnectionAction::Kind;
using Access = CalendarService::Access;
using ContentAccess = SlackService::ContentAccess;
using PermState = PermissionsCenter::State;
using LocationStatus = WeatherService::LocationStatus;
using StatusKind = ClaudeStatus::Kind;

// Settings on a temporary store and a services container whose calendar
// runs on a fake store, whose weather asks a fake location source and whose
// permissions centre counts its refreshes; a router; virtual time.
struct ServicesFixture
{
    ServicesFixture()
    {
        clock.install();
        settings = std::make_unique<TestSettings>(
            TestSettings::Options{.slackInstalled = true, .program = QString::fromLatin1(SettingsFixture::program)});

        Services::Parts parts;
        auto counting = std::make_unique<CountingPermissions>();
        permissions = counting.get();
        parts.permissions = std::move(counting);

        auto fakeStore = std::make_unique<FakeCalendarStore>();
        store = fakeStore.get();
        CalendarService::Parts calendarParts;
        calendarParts.store = std::move(fakeStore);
        calendarParts.desktop = std::make_unique<RecordingCalendarDesktop>(desktopLog);
        calendarParts.settings = settings.get();
        calendarParts.sleepBus = QDBusConnection::sessionBus();
        parts.calendar = std::make_unique<CalendarService>(std::move(calendarParts));

        WeatherService::Sources sources;
        sources.forecast = std::make_unique<FakeForecastClient>();
        sources.geocoder = std::make_unique<FakeGeocoder>();
        sources.location = [this] {
            auto made = std::make_unique<FakeLocationSource>();
            location = made.get();
            return made;
        };
        sources.wakeBus = QDBusConnection::sessionBus();
        parts.weather = std::make_unique<WeatherService>(*settings, std::move(sources));

        services = std::make_unique<Services>(*settings, std::move(parts));
        router = std::make_unique<SettingsRouter>();
    }

    ManualClock clock;
    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<Services> services;
    std::unique_ptr<SettingsRouter> router;
    CountingPermissions *permissions = nullptr;
    FakeCalendarStore *store = nullptr;
    FakeLocationSource *location = nullptr;
    QStringList desktopLog;
};

inline CalendarInfo calendarInfo(const QString &id, const QString &title, const QString &source)
{
    return {id, title, source, QColor(10, 132, 255)};
}

inline CityResult city(int id, const QString &name, std::optional<QString> admin1, std::optional<QString> country)
{
    CityResult made;
    made.id = id;
    made.name = name;
    made.latitude = 45.75;
    made.longitude = 4.85;
    made.admin1 = std::move(admin1);
    made.country = std::move(country);
    return made;
}

} // namespace connectionpanes

// The connections pane's rows as functions of the services' state, the
// buttons' actions, the weather pane's city search and choices, and the
// calendar pane's hidden-calendar rules.
class TestConnectionPanes : public QObject
{
    Q_OBJECT

    using ClaudeSource = SettingsEnums::ClaudeSource;
    using CodexSource = SettingsEnums::CodexSource;

    // "id on" or "id off" for each calendar row, in order.
    static QStringList shownCalendars(const CalendarPanePresenter &presenter)
    {
        QStringList rows;
        for (const QVariant &value : presenter.property("calendars").toList()) {
            const QVariantMap row = value.toMap();
            rows << row.value(u"id"_s).toString() + (row.value(u"shown"_s).toBool() ? u" on"_s : u" off"_s);
        }
        return rows;
    }

    static void comparePill(const ConnectionRow &row, const QString &text, const QColor &color)
    {
        QCOMPARE(row.statusText, text);
        QCOMPARE(row.statusColor, color);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // -- Connections: the service rows ------------------------------------

    void claudeRow_data()
    {
        QTest::addColumn<ClaudeSource>("source");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("detected");
        QTest::addColumn<ClaudeStatus::Kind>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("button");
        using enum ClaudeStatus::Kind;
        QTest::newRow("off, Claude Code found") << ClaudeSource::Off << 10 << true << Ok
                                                << u"Claude Code détecté sur cet ordinateur"_s << u"Non connecté"_s
                                                << PillColor::gray() << u"Connecter…"_s;
        QTest::newRow("off, nothing found") << ClaudeSource::Off << 10 << false << Failed
                                            << u"Limites de 5 h et hebdomadaires"_s << u"Non connecté"_s
                                            << PillColor::gray() << u"Connecter…"_s;
        QTest::newRow("Claude Code, failed") << ClaudeSource::ClaudeCode << 25 << true << Failed
                                             << u"Via Claude Code · alerte tous les 25 %"_s << u"Erreur"_s
                                             << PillColor::red() << u"Gérer…"_s;
        QTest::newRow("Claude Code, service off") << ClaudeSource::ClaudeCode << 10 << false << Off
                                                  << u"Via Claude Code · alerte tous les 10 %"_s << u"Connexion…"_s
                                                  << PillColor::orange() << u"Gérer…"_s;
        QTest::newRow("web session, loading") << ClaudeSource::WebSession << 5 << false << Loading
                                              << u"Via votre session claude.ai · alerte tous les 5 %"_s
                                              << u"Connexion…"_s << PillColor::orange() << u"Gérer…"_s;
        QTest::newRow("web session, ok") << ClaudeSource::WebSession << 20 << false << Ok
                                         << u"Via votre session claude.ai · alerte tous les 20 %"_s << u"Connecté"_s
                                         << PillColor::green() << u"Gérer…"_s;
    }
    void claudeRow()
    {
        QFETCH(ClaudeSource, source);
        QFETCH(int, step);
        QFETCH(bool, detected);
        QFETCH(ClaudeStatus::Kind, status);
        QFETCH(QString, detail);
        QFETCH(QString, pill);
        QFETCH(QColor, color);
        QFETCH(QString, button);
        const ConnectionRow row = ConnectionRules::claude(source, step, detected, status);
        QCOMPARE(row.title, u"Claude"_s);
        QCOMPARE(row.symbol, u"orvo.claude"_s);
        QCOMPARE(row.color, QColor(38, 39, 51));
        QCOMPARE(row.detail, detail);
        comparePill(row, pill, color);
        QCOMPARE(row.actionTitle, button);
        QCOMPARE(row.action, (ConnectionAction{connectionpanes::Kind::SelectPane, u"claude"_s}));
    }

    void codexRow_data()
    {
        QTest::addColumn<CodexSource>("source");
        QTest::addColumn<bool>("detected");
        QTest::addColumn<ClaudeStatus::Kind>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("button");
        using enum ClaudeStatus::Kind;
        QTest::newRow("off, detected") << CodexSource::Off << true << Loading << u"Codex détecté sur cet ordinateur"_s
                                       << u"Non connecté"_s << u"Connecter…"_s;
        QTest::newRow("off") << CodexSource::Off << false << Off << u"Limites de 5 h et hebdomadaires de Codex"_s
                             << u"Non connecté"_s << u"Connecter…"_s;
        QTest::newRow("ChatGPT, ok") << CodexSource::Chatgpt << true << Ok
                                     << u"Via votre compte ChatGPT dans Codex · alerte tous les 15 %"_s
                                     << u"Connecté"_s << u"Gérer…"_s;
        QTest::newRow("local logs, failed") << CodexSource::LocalLogs << false << Failed
                                            << u"Via les journaux locaux de Codex · alerte tous les 15 %"_s
                                            << u"Erreur"_s << u"Gérer…"_s;
    }
    void codexRow()
    {
        QFETCH(CodexSource, source);
        QFETCH(bool, detected);
        QFETCH(ClaudeStatus::Kind, status);
        QFETCH(QString, detail);
        QFETCH(QString, pill);
        QFETCH(QString, button);
        const ConnectionRow row = ConnectionRules::codex(source, 15, detected, status);
        QCOMPARE(row.title, u"Codex (ChatGPT)"_s);
        QCOMPARE(row.color, QColor(43, 46, 59));
        QCOMPARE(row.detail, detail);
        QCOMPARE(row.statusText, pill);
        QCOMPARE(row.actionTitle, button);
        QCOMPARE(row.action, (ConnectionAction{connectionpanes::Kind::SelectPane, u"codex"_s}));
    }

    void calendarRow_data()
    {
        QTest::addColumn<CalendarService::Access>("access");
        QTest::addColumn<bool>("google");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("button");
        QTest::addColumn<ConnectionAction>("action");
        using connectionpanes::Access;
        using connectionpanes::Kind;
        const QString denied = u"Accès refusé dans Paramètres"_s;
        const ConnectionAction privacy{Kind::OpenPrivacyPane, u"Privacy_Calendars"_s};
        QTest::newRow("not asked") << Access::NotDetermined << true << u"Prochains évènements et rappels"_s
                                   << u"À autoriser"_s << PillColor::orange() << u"Autoriser"_s
                                   << ConnectionAction{Kind::RequestCalendarAccess, {}};
        QTest::newRow("granted, Google") << Access::Granted << true << u"Agendas Google et Nextcloud de GNOME"_s
                                         << u"Connecté"_s << PillColor::green() << u"Gérer…"_s
                                         << ConnectionAction{Kind::SelectPane, u"calendar"_s};
        QTest::newRow("granted, no Google") << Access::Granted << false << u"Ajoutez Google dans Comptes en ligne"_s
                                            << u"Sans Google"_s << PillColor::orange() << u"Ajouter Google…"_s
                                            << ConnectionAction{Kind::OpenInternetAccounts, {}};
        QTest::newRow("denied, Google") << Access::Denied << true << denied << u"Refusé"_s << PillColor::red()
                                        << u"Gérer…"_s << privacy;
        QTest::newRow("denied, no Google") << Access::Denied << false << denied << u"Refusé"_s << PillColor::red()
                                           << u"Ajouter Google…"_s << privacy;
    }
    void calendarRow()
    {
        QFETCH(CalendarService::Access, access);
        QFETCH(bool, google);
        QFETCH(QString, detail);
        QFETCH(QString, pill);
        QFETCH(QColor, color);
        QFETCH(QString, button);
        QFETCH(ConnectionAction, action);
        const ConnectionRow row = ConnectionRules::calendar(access, google);
        QCOMPARE(row.title, u"Agenda · Google Agenda"_s);
        QCOMPARE(row.detail, detail);
        comparePill(row, pill, color);
        QCOMPARE(row.actionTitle, button);
        QCOMPARE(row.action, action);
    }

    void slackRow_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QVariant>("badge");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<SlackService::ContentAccess>("access");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QColor>("color");
        using A = SlackService::ContentAccess;
        const QVariant none;
        QTest::newRow("not installed") << false << QVariant(u"3"_s) << true << true << A::Granted
                                       << u"Slack n'est pas installé"_s << u"Absent"_s << PillColor::gray();
        QTest::newRow("bullet badge") << true << QVariant(u"\u2022"_s) << true << true << A::Unknown
                                      << u"Messages non lus"_s << u"Actif"_s << PillColor::green();
        QTest::newRow("count badge") << true << QVariant(u"12"_s) << true << true << A::Granted
                                     << u"12 non lus · bandeau à chaque notification"_s << u"Connecté"_s
                                     << PillColor::green();
        QTest::newRow("all read") << true << none << true << true << A::Denied
                                  << u"Tout est lu · bandeau à chaque notification"_s << u"Non-lus seulement"_s
                                  << PillColor::orange();
        QTest::newRow("closed") << true << none << false << true << A::Unavailable << u"Slack est fermé"_s
                                << u"Actif"_s << PillColor::green();
        QTest::newRow("disabled, readable") << true << none << true << false << A::Granted
                                            << u"Tout est lu · bandeau à chaque notification"_s << u"Désactivé"_s
                                            << PillColor::gray();
    }
    void slackRow()
    {
        QFETCH(bool, installed);
        QFETCH(QVariant, badge);
        QFETCH(bool, running);
        QFETCH(bool, enabled);
        QFETCH(SlackService::ContentAccess, access);
        QFETCH(QString, detail);
        QFETCH(QString, pill);
        QFETCH(QColor, color);
        const std::optional<QString> shown = badge.isValid() ? std::optional(badge.toString()) : std::nullopt;
        const ConnectionRow row = ConnectionRules::slack(installed, shown, running, enabled, access);
        QCOMPARE(row.detail, detail);
        comparePill(row, pill, color);
        QCOMPARE(row.actionTitle, u"Options…"_s);
        QCOMPARE(row.action, (ConnectionAction{connectionpanes::Kind::SelectPane, u"slack"_s}));
    }

    void musicRow_data()
    {
        QTest::addColumn<NowPlayingService::Backend>("backend");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QColor>("color");
        using B = NowPlayingService::Backend;
        QTest::newRow("idle") << B::Idle << u"En attente"_s << u"Inactif"_s << PillColor::gray();
        QTest::newRow("universal") << B::MediaRemote << u"Pilote universel actif (toutes les apps)"_s << u"Actif"_s
                                   << PillColor::green();
        QTest::newRow("scripting") << B::Scripting << u"Mode MPRIS (Musique et Spotify)"_s << u"Actif"_s
                                   << PillColor::green();
    }
    void musicRow()
    {
        QFETCH(NowPlayingService::Backend, backend);
        QFETCH(QString, detail);
        QFETCH(QString, pill);
        QFETCH(QColor, color);
        const ConnectionRow row = ConnectionRules::music(backend);
        QCOMPARE(row.title, u"Musique, Spotify et navigateurs"_s);
        QCOMPARE(row.detail, detail);
        comparePill(row, pill, color);
        QCOMPARE(row.action, (ConnectionAction{connectionpanes::Kind::SelectPane, u"music"_s}));
    }

    void roundedDegrees_data()
    {
        QTest::addColumn<double>("temperature");
        QTest::addColumn<qint64>("degrees");
        QTest::newRow("just below zero") << -0.4 << qint64(0);
        QTest::newRow("half up") << 18.5 << qint64(19);
        QTest::newRow("negative half") << -2.5 << qint64(-3);
        QTest::newRow("down") << 12.49 << qint64(12);
        QTest::newRow("not a number") << qQNaN() << qint64(0);
        QTest::newRow("absurd") << 1e300 << qint64(1e15);
    }
    void roundedDegrees()
    {
        QFETCH(double, temperature);
        QFETCH(qint64, degrees);
        QCOMPARE(ConnectionRules::roundedDegrees(temperature), degrees);
    }

    void weatherRow_data()
    {
        QTest::addColumn<bool>("hasSnapshot");
        QTest::addColumn<double>("temperature");
        QTest::addColumn<WeatherService::Status>("status");
        QTest::addColumn<QString>("degrees");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QColor>("color");
        using S = WeatherService::Status;
        QTest::newRow("before any forecast") << false << 0.0 << S::Idle << QString() << u"En attente"_s
                                             << PillColor::gray();
        QTest::newRow("loading wins over a snapshot") << true << 12.2 << S::Loading << u"12"_s << u"Chargement…"_s
                                                      << PillColor::orange();
        QTest::newRow("failed") << false << 0.0 << S::Failed << QString() << u"Erreur"_s << PillColor::red();
        QTest::newRow("no minus zero") << true << -0.4 << S::Idle << u"0"_s << u"Connecté"_s << PillColor::green();
        QTest::newRow("half away from zero") << true << 18.5 << S::Idle << u"19"_s << u"Connecté"_s
                                             << PillColor::green();
    }
    void weatherRow()
    {
        QFETCH(bool, hasSnapshot);
        QFETCH(double, temperature);
        QFETCH(WeatherService::Status, status);
        QFETCH(QString, degrees);
        QFETCH(QString, pill);
        QFETCH(QColor, color);
        std::optional<WeatherSnapshot> snapshot;
        const QDateTime updated(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
        if (hasSnapshot) {
            snapshot.emplace();
            snapshot->place = u"Lyon"_s;
            snapshot->temperature = temperature;
            snapshot->updated = updated;
        }
        const ConnectionRow row = ConnectionRules::weather(snapshot, status);
        QCOMPARE(row.title, u"Météo · Open-Meteo"_s);
        QCOMPARE(row.detail, hasSnapshot ? u"Lyon · "_s + degrees + u"° · mise à jour "_s + Format::hour(updated)
                                         : u"Sans compte ni clé d'API"_s);
        comparePill(row, pill, color);
        QCOMPARE(row.actionTitle, u"Lieu…"_s);
        QCOMPARE(row.action, (ConnectionAction{connectionpanes::Kind::SelectPane, u"weather"_s}));
    }

    // -- Connections: the permission rows ---------------------------------

    void locationRow_data()
    {
        QTest::addColumn<WeatherService::LocationStatus>("status");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("button");
        QTest::addColumn<ConnectionAction>("action");
        using L = WeatherService::LocationStatus;
        using connectionpanes::Kind;
        const ConnectionAction open{Kind::OpenPrivacyPane, u"Privacy_LocationServices"_s};
        QTest::newRow("not asked") << L::NotDetermined << u"À autoriser"_s << PillColor::orange() << u"Autoriser"_s
                                   << ConnectionAction{Kind::RequestLocation, {}};
        QTest::newRow("restricted") << L::Restricted << u"Refusé"_s << PillColor::red() << u"Ouvrir…"_s << open;
        QTest::newRow("denied") << L::Denied << u"Refusé"_s << PillColor::red() << u"Ouvrir…"_s << open;
        QTest::newRow("authorized") << L::Authorized << u"Autorisé"_s << PillColor::green() << u"Ouvrir…"_s << open;
    }
    void locationRow()
    {
        QFETCH(WeatherService::LocationStatus, status);
        QFETCH(QString, pill);
        QFETCH(QColor, color);
        QFETCH(QString, button);
        QFETCH(ConnectionAction, action);
        const ConnectionRow row = ConnectionRules::location(status);
        QCOMPARE(row.title, u"Localisation"_s);
        QCOMPARE(row.detail, u"Météo de votre position actuelle"_s);
        comparePill(row, pill, color);
        QCOMPARE(row.actionTitle, button);
        QCOMPARE(row.action, action);
    }

    // Bluetooth, notifications and the two players share the permission
    // pill, except for "unavailable": a missing system service (BlueZ, the
    // notification server) is not a closed app. Each keeps its own button.
    void permissionRows_data()
    {
        QTest::addColumn<PermissionsCenter::State>("state");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("servicePill");
        QTest::addColumn<QString>("notificationsButton");
        QTest::addColumn<ConnectionAction>("notificationsAction");
        using S = PermissionsCenter::State;
        using connectionpanes::Kind;
        const ConnectionAction openSettings{Kind::OpenNotificationSettings, {}};
        QTest::newRow("granted") << S::Granted << u"Autorisé"_s << PillColor::green() << u"Autorisé"_s
                                 << u"Ouvrir…"_s << openSettings;
        QTest::newRow("denied") << S::Denied << u"Refusé"_s << PillColor::red() << u"Refusé"_s << u"Ouvrir…"_s
                                << openSettings;
        QTest::newRow("not asked") << S::NotDetermined << u"À autoriser"_s << PillColor::orange() << u"À autoriser"_s
                                   << u"Autoriser"_s << ConnectionAction{Kind::RequestNotifications, {}};
        QTest::newRow("app closed, service missing")
            << S::Unavailable << u"App fermée"_s << PillColor::gray() << u"Indisponible"_s << u"Ouvrir…"_s
            << openSettings;
    }
    void permissionRows()
    {
        QFETCH(PermissionsCenter::State, state);
        QFETCH(QString, pill);
        QFETCH(QColor, color);
        QFETCH(QString, servicePill);
        QFETCH(QString, notificationsButton);
        QFETCH(ConnectionAction, notificationsAction);
        using connectionpanes::Kind;

        const ConnectionRow bluetooth = ConnectionRules::bluetooth(state);
        comparePill(bluetooth, servicePill, color);
        QCOMPARE(bluetooth.actionTitle, u"Ouvrir…"_s);
        QCOMPARE(bluetooth.action, (ConnectionAction{Kind::OpenPrivacyPane, u"Privacy_Bluetooth"_s}));

        const ConnectionRow notifications = ConnectionRules::notifications(state);
        comparePill(notifications, servicePill, color);
        QCOMPARE(notifications.actionTitle, notificationsButton);
        QCOMPARE(notifications.action, notificationsAction);

        // Players on the session bus need no permission on this desktop:
        // no button, whatever their state, and the row says so.
        const ConnectionRow music = ConnectionRules::musicAutomation(state);
        comparePill(music, pill, color);
        QCOMPARE(music.actionTitle, QString());
        QVERIFY(music.detail.endsWith(u"rien à autoriser sur ce bureau"_s));
        QCOMPARE(music.action, (ConnectionAction{Kind::RequestAutomation, u"music"_s}));
        const ConnectionRow spotify = ConnectionRules::spotifyAutomation(state);
        comparePill(spotify, pill, color);
        QCOMPARE(spotify.actionTitle, QString());
        QCOMPARE(spotify.action, (ConnectionAction{Kind::RequestAutomation, u"spotify"_s}));
        QCOMPARE(spotify.color, QColor(29, 185, 84));
    }

    void fullDiskRow_data()
    {
        QTest::addColumn<SlackService::ContentAccess>("access");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QColor>("color");
        using A = SlackService::ContentAccess;
        QTest::newRow("not tried yet") << A::Unknown << u"\u2014"_s << PillColor::gray();
        QTest::newRow("granted") << A::Granted << u"Autorisé"_s << PillColor::green();
        QTest::newRow("denied") << A::Denied << u"À autoriser"_s << PillColor::orange();
        QTest::newRow("unavailable") << A::Unavailable << u"Indisponible"_s << PillColor::gray();
    }
    void fullDiskRow()
    {
        QFETCH(SlackService::ContentAccess, access);
        QFETCH(QString, pill);
        QFETCH(QColor, color);
        const ConnectionRow row = ConnectionRules::fullDisk(access);
        QCOMPARE(row.title, u"Accès aux notifications"_s);
        comparePill(row, pill, color);
        QCOMPARE(row.action, (ConnectionAction{connectionpanes::Kind::BeginFullDiskAccess, {}}));
    }

    // -- Connections: the presenter on live services -----------------------

    void connectionsFollowServices()
    {
        connectionpanes::ServicesFixture fixture;
        ConnectionsPanePresenter presenter;
        presenter.setServices(fixture.services.get());
        QStringList names;
        for (const ConnectionRow &row : presenter.serviceRows())
            names << row.name;
        QCOMPARE(names, QStringList({u"claude"_s, u"codex"_s, u"calendar"_s, u"slack"_s, u"music"_s, u"weather"_s}));
        names.clear();
        for (const ConnectionRow &row : presenter.permissionRows())
            names << row.name;
        QCOMPARE(names, QStringList({u"location"_s, u"bluetooth"_s, u"fullDisk"_s, u"notifications"_s,
                                     u"musicAutomation"_s, u"spotifyAutomation"_s}));
        // The view keeps one row per place, whatever the state.
        QCOMPARE(presenter.serviceRows().size(), ConnectionsPanePresenter::serviceRowCount());
        QCOMPARE(presenter.permissionRows().size(), ConnectionsPanePresenter::permissionRowCount());
        QCOMPARE(presenter.texts().value(u"permissionsFooter"_s).toString(),
                 u"Sur ce bureau, ces accès dépendent des services du système (BlueZ, serveur de notifications, "
                 u"localisation) et non d'une autorisation par application : ils se règlent dans ces services."_s);

        // Each published change redraws the rows with the new state.
        QSignalSpy rows(&presenter, &ConnectionsPanePresenter::rowsChanged);
        fixture.services->slack()->setIsInstalled(true);
        fixture.services->slack()->setBadge(u"4"_s);
        QVERIFY(rows.count() >= 1);
        QCOMPARE(presenter.serviceRows().at(3).detail, u"4 non lus · bandeau à chaque notification"_s);
        rows.clear();
        fixture.settings->setClaudeSource(SettingsEnums::ClaudeSource::ClaudeCode);
        fixture.settings->setClaudeAlertStep(25);
        fixture.services->claude()->setStatus(ClaudeStatus::failed(u"Hors ligne"_s));
        QVERIFY(rows.count() >= 3);
        const ConnectionRow claude = presenter.serviceRows().at(0);
        QCOMPARE(claude.detail, u"Via Claude Code · alerte tous les 25 %"_s);
        QCOMPARE(claude.statusText, u"Erreur"_s);
        rows.clear();
        fixture.services->permissions()->setNotifications(PermissionsCenter::State::Granted);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(presenter.permissionRows().at(3).actionTitle, u"Ouvrir…"_s);
        rows.clear();
        fixture.services->nowPlaying()->setBackend(NowPlayingService::Backend::Scripting);
        fixture.services->weather()->setStatus(WeatherService::Status::Loading);
        fixture.services->weather()->setLocationStatus(WeatherService::LocationStatus::Denied);
        QVERIFY(rows.count() >= 3);
        QCOMPARE(presenter.serviceRows().at(4).statusText, u"Actif"_s);
        QCOMPARE(presenter.serviceRows().at(5).statusText, u"Chargement…"_s);
        QCOMPARE(presenter.permissionRows().at(0).statusText, u"Refusé"_s);

        // The values QML reads carry every field but the action.
        const QVariantMap first = presenter.property("serviceRows").toList().first().toMap();
        QCOMPARE(first.value(u"name"_s).toString(), u"claude"_s);
        QCOMPARE(first.value(u"statusColor"_s).value<QColor>(), PillColor::red());
        QCOMPARE(first.value(u"actionTitle"_s).toString(), u"Gérer…"_s);
    }

    void connectionsActions()
    {
        connectionpanes::ServicesFixture fixture;
        ConnectionsPanePresenter presenter;
        presenter.setServices(fixture.services.get());
        presenter.setRouter(fixture.router.get());
        auto openers = std::make_unique<RecordingConnectionOpeners>();
        QStringList &opened = openers->opened;
        RecordingConnectionOpeners *desktop = openers.get();
        presenter.setOpeners(std::move(openers));

        // One refresh each time the pane appears.
        QCOMPARE(fixture.permissions->refreshes, 0);
        presenter.appeared();
        QCOMPARE(fixture.permissions->refreshes, 1);

        // Service rows select their pane.
        for (const QString &name : {u"claude"_s, u"codex"_s, u"slack"_s, u"music"_s, u"weather"_s}) {
            presenter.activate(name);
            QCOMPARE(fixture.router->paneName(), name);
        }

        // The calendar row: ask, then the accounts, then its pane.
        fixture.store->setStatus(CalendarStore::Status::Connecting);
        fixture.services->calendar()->start();
        QCOMPARE(fixture.services->calendar()->access(), CalendarService::Access::NotDetermined);
        const int retries = fixture.store->retried;
        presenter.activate(u"calendar"_s);
        QCOMPARE(fixture.store->retried, retries + 1);
        fixture.store->setStatus(CalendarStore::Status::Reachable);
        QCOMPARE(fixture.services->calendar()->access(), CalendarService::Access::Granted);
        presenter.activate(u"calendar"_s);
        QCOMPARE(fixture.desktopLog, QStringList{u"accounts"_s});
        fixture.store->setCalendars({connectionpanes::calendarInfo(u"g"_s, u"Travail"_s, u"Google"_s)});
        QVERIFY(fixture.services->calendar()->hasGoogleAccount());
        presenter.activate(u"calendar"_s);
        QCOMPARE(fixture.router->paneName(), u"calendar"_s);
        fixture.store->setStatus(CalendarStore::Status::Unreachable);
        presenter.activate(u"calendar"_s);
        QCOMPARE(opened, QStringList{u"privacy Privacy_Calendars"_s});
        opened.clear();

        // Location: asked while not determined, else the settings page.
        fixture.services->weather()->requestLocationPermission();
        QVERIFY(fixture.location);
        fixture.location->authorizationRequests = 0;
        fixture.services->weather()->setLocationStatus(WeatherService::LocationStatus::NotDetermined);
        presenter.activate(u"location"_s);
        QCOMPARE(fixture.location->authorizationRequests, 1);
        fixture.services->weather()->setLocationStatus(WeatherService::LocationStatus::Denied);
        presenter.activate(u"location"_s);
        QCOMPARE(fixture.location->authorizationRequests, 1);

        presenter.activate(u"bluetooth"_s);
        presenter.activate(u"fullDisk"_s);
        fixture.services->permissions()->setNotifications(PermissionsCenter::State::Granted);
        presenter.activate(u"notifications"_s);
        QCOMPARE(opened, QStringList({u"privacy Privacy_LocationServices"_s, u"privacy Privacy_Bluetooth"_s,
                                      u"full disk"_s, u"notifications"_s}));

        // The automation request refreshes the states on a later turn.
        const int before = fixture.permissions->refreshes;
        presenter.activate(u"spotifyAutomation"_s);
        fixture.clock.runPosted();
        QCOMPARE(fixture.permissions->refreshes, before + 1);

        // A desktop without privacy pages (Xfce) shows no "Ouvrir…" that
        // would do nothing.
        const auto titleOf = [&](const QString &name) {
            for (const ConnectionRow &row : presenter.permissionRows())
                if (row.name == name)
                    return row.actionTitle;
            return u"?"_s;
        };
        QCOMPARE(titleOf(u"bluetooth"_s), u"Ouvrir…"_s);
        desktop->privacyPages = false;
        QCOMPARE(titleOf(u"bluetooth"_s), QString());
        QCOMPARE(titleOf(u"location"_s), QString());
        QCOMPARE(titleOf(u"notifications"_s), u"Ouvrir…"_s); // the notification settings are another page
    }

    // -- Weather pane ------------------------------------------------------

    void weatherSearchDebounce()
    {
        ManualClock clock;
        clock.install();
        WeatherPanePresenter presenter;
        QStringList asked;
        QList<std::function<void(const QList<CityResult> &)>> answers;
        presenter.setSearch([&](const QString &query, QObject *, std::function<void(const QList<CityResult> &)> done) {
            asked << query;
            answers << done;
        });

        // Two keystrokes within 350 ms: one search, for the last text.
        presenter.setQuery(u"Ly"_s);
        clock.advance(std::chrono::milliseconds(200));
        presenter.setQuery(u"Lyo"_s);
        clock.advance(std::chrono::milliseconds(349));
        QVERIFY(asked.isEmpty());
        clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(asked, QStringList{u"Lyo"_s});
        QCOMPARE(clock.pendingCount(), 0);

        QSignalSpy results(&presenter, &WeatherPanePresenter::resultsChanged);
        answers.first()({connectionpanes::city(1, u"Lyon"_s, u"Auvergne-Rhône-Alpes"_s, u"France"_s),
                         connectionpanes::city(2, u"Lyons"_s, std::nullopt, u"États-Unis"_s)});
        QCOMPARE(results.count(), 1);
        const QVariantList shown = presenter.property("results").toList();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).toMap().value(u"subtitle"_s).toString(), u"Auvergne-Rhône-Alpes, France"_s);
        QCOMPARE(shown.at(1).toMap().value(u"subtitle"_s).toString(), u"États-Unis"_s);

        // A search overtaken by a newer one: its late answer is dropped.
        presenter.setQuery(u"Lyonn"_s);
        clock.advance(std::chrono::milliseconds(350));
        presenter.setQuery(u"Lyonna"_s);
        clock.advance(std::chrono::milliseconds(350));
        QCOMPARE(asked, QStringList({u"Lyo"_s, u"Lyonn"_s, u"Lyonna"_s}));
        answers.at(2)({connectionpanes::city(3, u"Lyonnais"_s, std::nullopt, u"France"_s)});
        answers.at(1)({});
        QCOMPARE(presenter.results().size(), 1);
        QCOMPARE(presenter.results().first().name, u"Lyonnais"_s);

        // A single letter reaches the service, whose empty answer clears.
        presenter.setQuery(u"L"_s);
        clock.advance(std::chrono::milliseconds(350));
        QCOMPARE(asked.last(), u"L"_s);
        answers.last()({});
        QVERIFY(presenter.results().isEmpty());

        // Leaving the pane drops a search still waiting for its delay.
        {
            WeatherPanePresenter leaving;
            leaving.setSearch([&](const QString &query, QObject *, auto) { asked << query; });
            leaving.setQuery(u"Paris"_s);
            QCOMPARE(clock.pendingCount(), 1);
        }
        QCOMPARE(clock.pendingCount(), 0);
    }

    void weatherChoose()
    {
        connectionpanes::ServicesFixture fixture;
        WeatherPanePresenter presenter;
        presenter.setSettings(fixture.settings.get());
        presenter.setWeather(fixture.services->weather());
        QStringList asked;
        QList<std::function<void(const QList<CityResult> &)>> answers;
        presenter.setSearch([&](const QString &query, QObject *, std::function<void(const QList<CityResult> &)> done) {
            asked << query;
            answers << done;
        });
        QCOMPARE(presenter.modeIndex(), 0);
        QVERIFY(!presenter.cityMode());

        presenter.setQuery(u"Lyon"_s);
        fixture.clock.advance(std::chrono::milliseconds(350));
        answers.last()({connectionpanes::city(1, u"Lyon"_s, u"Auvergne-Rhône-Alpes"_s, u"France"_s)});
        presenter.choose(0);
        QCOMPARE(fixture.settings->cityName(), u"Lyon"_s);
        QCOMPARE(fixture.settings->cityLatitude(), 45.75);
        QCOMPARE(fixture.settings->cityLongitude(), 4.85);
        QCOMPARE(fixture.settings->weatherMode(), SettingsEnums::WeatherLocationMode::City);
        QVERIFY(presenter.cityMode());
        QCOMPARE(presenter.modeIndex(), 1);
        QCOMPARE(presenter.cityText(), u"Lyon"_s);
        QVERIFY(presenter.results().isEmpty());
        QCOMPARE(presenter.query(), QString());
        // Clearing the field is a change: one more search, of nothing.
        fixture.clock.advance(std::chrono::milliseconds(350));
        QCOMPARE(asked, QStringList({u"Lyon"_s, QString()}));
        // An index out of range chooses nothing.
        presenter.choose(3);
        QCOMPARE(fixture.settings->cityName(), u"Lyon"_s);

        // The city row reads "Paris" for an empty name.
        fixture.settings->setCityName(QString());
        QCOMPARE(presenter.cityText(), u"Paris"_s);
    }

    void weatherRows()
    {
        connectionpanes::ServicesFixture fixture;
        WeatherPanePresenter presenter;
        presenter.setSettings(fixture.settings.get());
        WeatherService &weather = *fixture.services->weather();
        presenter.setWeather(&weather);

        // The location row by the authorisation.
        using L = WeatherService::LocationStatus;
        using S = WeatherPanePresenter::LocationState;
        const QList<std::pair<L, S>> states{
            {L::NotDetermined, S::Ask}, {L::Restricted, S::Settings}, {L::Denied, S::Settings},
            {L::Authorized, S::Granted}};
        for (const auto &[status, state] : states) {
            weather.setLocationStatus(status);
            QCOMPARE(presenter.locationState(), state);
        }

        // The note while the service falls back to the city.
        QCOMPARE(presenter.fallbackNote(), QString());
        weather.setUsingFallbackCity(true);
        QCOMPARE(presenter.fallbackNote(), u"Position indisponible : affichage de Paris en attendant."_s);
        fixture.settings->setCityName(u"Brest"_s);
        QCOMPARE(presenter.fallbackNote(), u"Position indisponible : affichage de Brest en attendant."_s);

        // The last update: a dash, a first failure in red, then the
        // snapshot even after a later failure.
        QCOMPARE(presenter.lastUpdate(), u"\u2014"_s);
        QVERIFY(!presenter.lastUpdateFailed());
        weather.setStatus(WeatherService::Status::Failed, u"Météo indisponible (hors ligne)"_s);
        QCOMPARE(presenter.lastUpdate(), u"Météo indisponible (hors ligne)"_s);
        QVERIFY(presenter.lastUpdateFailed());
        WeatherSnapshot snapshot;
        snapshot.place = u"Brest"_s;
        snapshot.temperature = -0.4;
        snapshot.updated = QDateTime(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
        weather.setSnapshot(snapshot);
        QCOMPARE(presenter.lastUpdate(), u"Brest · 0° · "_s + Format::hour(snapshot.updated));
        QVERIFY(!presenter.lastUpdateFailed());

        // Unit and refresh interval.
        QCOMPARE(WeatherPanePresenter::unitChoices(), QStringList({u"Celsius (°C)"_s, u"Fahrenheit (°F)"_s}));
        presenter.setUnitIndex(1);
        QCOMPARE(fixture.settings->temperatureUnit(), SettingsEnums::TemperatureUnit::Fahrenheit);
        QCOMPARE(WeatherPanePresenter::refreshChoices(),
                 QStringList({u"Toutes les 10 min"_s, u"Toutes les 15 min"_s, u"Toutes les 30 min"_s,
                              u"Toutes les heures"_s}));
        QCOMPARE(presenter.refreshIndex(), 1);
        presenter.setRefreshIndex(3);
        QCOMPARE(fixture.settings->weatherRefreshMinutes(), 60);
        // A stored value that is no choice selects none.
        fixture.settings->setWeatherRefreshMinutes(20);
        QCOMPARE(presenter.refreshIndex(), -1);
    }

    // -- Calendar pane -----------------------------------------------------

    void hiddenAfter_data()
    {
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QVariant>("after");
        const QVariant untouched;
        QTest::newRow("off: appended") << QStringList{u"a"_s} << u"b"_s << false
                                       << QVariant(QStringList{u"a"_s, u"b"_s});
        QTest::newRow("off, already hidden: nothing stored") << QStringList{u"a"_s, u"b"_s} << u"a"_s << false
                                                              << untouched;
        QTest::newRow("on: every copy removed, order kept")
            << QStringList{u"b"_s, u"a"_s, u"c"_s, u"a"_s} << u"a"_s << true << QVariant(QStringList{u"b"_s, u"c"_s});
        QTest::newRow("on, not hidden") << QStringList{u"b"_s} << u"a"_s << true << QVariant(QStringList{u"b"_s});
    }
    void hiddenAfter()
    {
        QFETCH(QStringList, hidden);
        QFETCH(QString, id);
        QFETCH(bool, shown);
        QFETCH(QVariant, after);
        const auto result = CalendarPanePresenter::hiddenAfter(hidden, id, shown);
        QCOMPARE(result.has_value(), after.isValid());
        if (result)
            QCOMPARE(*result, after.toStringList());
    }

    void calendarToggles()
    {
        connectionpanes::ServicesFixture fixture;
        CalendarService &calendar = *fixture.services->calendar();
        // Two calendars of the same name in two accounts, and one listed
        // twice under the same identifier.
        fixture.store->setCalendars({connectionpanes::calendarInfo(u"work-g"_s, u"Travail"_s, u"Google"_s),
                                     connectionpanes::calendarInfo(u"work-n"_s, u"Travail"_s, u"Nextcloud"_s),
                                     connectionpanes::calendarInfo(u"twin"_s, u"Famille"_s, u"Nextcloud"_s),
                                     connectionpanes::calendarInfo(u"twin"_s, u"Famille"_s, u"Nextcloud"_s)});
        calendar.start();
        CalendarPanePresenter presenter;
        presenter.setSettings(fixture.settings.get());
        presenter.setCalendar(&calendar);
        QCOMPARE(presenter.accessState(), CalendarPanePresenter::AccessState::Granted);
        QVERIFY(presenter.calendarsShown());
        QVERIFY(presenter.googleDetected());
        // The service's order: by account, then by title.
        QCOMPARE(shownCalendars(presenter), QStringList({u"work-g on"_s, u"twin on"_s, u"twin on"_s, u"work-n on"_s}));

        // Off: stored once, the other calendar of the same name stays on.
        int fetches = int(fixture.store->fetches.size());
        presenter.setCalendarShown(u"work-g"_s, false);
        QCOMPARE(fixture.settings->hiddenCalendars(), QStringList{u"work-g"_s});
        QCOMPARE(int(fixture.store->fetches.size()), fetches + 1);
        QCOMPARE(shownCalendars(presenter), QStringList({u"work-g off"_s, u"twin on"_s, u"twin on"_s, u"work-n on"_s}));

        // Off again (an identifier already hidden): nothing stored, but
        // the service reloads.
        QSignalSpy stored(fixture.settings.get(), &AppSettings::hiddenCalendarsChanged);
        fetches = int(fixture.store->fetches.size());
        presenter.setCalendarShown(u"work-g"_s, false);
        QCOMPARE(stored.count(), 0);
        QCOMPARE(int(fixture.store->fetches.size()), fetches + 1);

        // Both rows of the twin switch together; on removes every copy.
        fixture.settings->setHiddenCalendars({u"twin"_s, u"work-g"_s, u"twin"_s, u"gone"_s});
        QCOMPARE(shownCalendars(presenter),
                 QStringList({u"work-g off"_s, u"twin off"_s, u"twin off"_s, u"work-n on"_s}));
        presenter.setCalendarShown(u"twin"_s, true);
        // The identifier of a calendar that no longer exists stays.
        QCOMPARE(fixture.settings->hiddenCalendars(), QStringList({u"work-g"_s, u"gone"_s}));
        QCOMPARE(shownCalendars(presenter), QStringList({u"work-g off"_s, u"twin on"_s, u"twin on"_s, u"work-n on"_s}));

        // Without access the section goes, the hidden list stays.
        fixture.store->setStatus(CalendarStore::Status::Unreachable);
        QCOMPARE(presenter.accessState(), CalendarPanePresenter::AccessState::Denied);
        QVERIFY(!presenter.calendarsShown());
        QVERIFY(presenter.property("calendars").toList().isEmpty());
        QCOMPARE(fixture.settings->hiddenCalendars(), QStringList({u"work-g"_s, u"gone"_s}));
        fixture.store->setStatus(CalendarStore::Status::Connecting);
        QCOMPARE(presenter.accessState(), CalendarPanePresenter::AccessState::Ask);
        QVERIFY(!presenter.calendarsShown());

        // Access without any calendar: no section either.
        fixture.store->setCalendars({});
        fixture.store->setStatus(CalendarStore::Status::Reachable);
        QCOMPARE(presenter.accessState(), CalendarPanePresenter::AccessState::Granted);
        QVERIFY(!presenter.calendarsShown());
        QVERIFY(!presenter.googleDetected());
    }

    void calendarDisplayAndReminders()
    {
        connectionpanes::ServicesFixture fixture;
        CalendarService &calendar = *fixture.services->calendar();
        fixture.store->setCalendars({connectionpanes::calendarInfo(u"perso"_s, u"Perso"_s, u"Fichiers"_s)});
        calendar.start();
        CalendarPanePresenter presenter;
        presenter.setSettings(fixture.settings.get());
        presenter.setCalendar(&calendar);

        // All-day events: stored, then reloaded.
        QVERIFY(presenter.showAllDayEvents());
        const int fetches = int(fixture.store->fetches.size());
        presenter.setShowAllDayEvents(false);
        QVERIFY(!fixture.settings->showAllDayEvents());
        QCOMPARE(int(fixture.store->fetches.size()), fetches + 1);

        QCOMPARE(CalendarPanePresenter::reminderChoices(),
                 QStringList({u"1 minute"_s, u"5 minutes"_s, u"10 minutes"_s, u"15 minutes"_s}));
        QCOMPARE(presenter.reminderIndex(), 1);
        presenter.setReminderIndex(3);
        QCOMPARE(fixture.settings->reminderMinutes(), 15);
        // Reminders off: the picker is disabled but keeps its value.
        QVERIFY(presenter.reminderEnabled());
        fixture.settings->setEventReminders(false);
        QVERIFY(!presenter.reminderEnabled());
        QCOMPARE(presenter.reminderIndex(), 3);

        // The buttons reach the service and the desktop.
        presenter.openInternetAccounts();
        QCOMPARE(fixture.desktopLog, QStringList{u"accounts"_s});
        const int retries = fixture.store->retried;
        presenter.requestAccess();
        QCOMPARE(fixture.store->retried, retries + 1);
    }
};
