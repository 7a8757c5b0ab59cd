#pragma once

#include "SettingsViewFixture.h"
#include "design/Color.h"
#include "design/Typography.h"
#include "settings/panes/PillColor.h"
#include "settings/panes/WeatherPanePresenter.h"

// A permissions centre that keeps the states the test sets: its refreshes
// are only counted.
class SettledPermissions : public PermissionsCenter
{
public:
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

// The connections, weather and calendar panes in their main states: not
// connected, connected and in error.
class TestConnectionPanesView : public SettingsViewFixture
{
    Q_OBJECT

    SettledPermissions *m_permissions = nullptr;

    // The colour at `point` of `name`, in a render of the window.
    QRgb pixelOf(const QImage &image, const QString &name, QPointF point)
    {
        QQuickItem *target = item(name);
        if (!target)
            return 0;
        return image.pixel(target->mapToScene(point).toPoint());
    }

    // The dot of a status pill.
    QRgb pillDot(const QImage &image, const QString &pill)
    {
        QQuickItem *target = item(pill);
        return target ? pixelOf(image, pill, QPointF(8 + 3.5, target->height() / 2)) : 0;
    }

    void verifyNotTruncated(const QStringList &names)
    {
        for (const QString &name : names) {
            QQuickItem *target = item(name);
            QVERIFY2(target, qPrintable(name));
            QVERIFY2(!target->property("truncated").toBool(), qPrintable(name + u" is cut"_s));
        }
    }

    void showPane(SettingsPane pane, const QString &firstRow)
    {
        m_controller->show(pane);
        QVERIFY2(m_controller->loadErrors().isEmpty(), qPrintable(m_controller->loadErrors()));
        QTRY_VERIFY_WITH_TIMEOUT(item(firstRow), 10000);
    }

    static const QStringList &connectionRows()
    {
        static const QStringList rows{u"claude"_s,   u"codex"_s,     u"calendar"_s,      u"slack"_s,
                                      u"music"_s,    u"weather"_s,   u"location"_s,      u"bluetooth"_s,
                                      u"fullDisk"_s, u"notifications"_s, u"musicAutomation"_s, u"spotifyAutomation"_s};
        return rows;
    }

    void verifyConnectionTexts()
    {
        QStringList names;
        for (const QString &row : connectionRows())
            names << row + u".title"_s << row + u".detail"_s;
        verifyNotTruncated(names);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        setUpWindow();
        // The same window on services whose permissions stay as set.
        m_controller.reset();
        Services::Parts parts;
        auto permissions = std::make_unique<SettledPermissions>();
        m_permissions = permissions.get();
        parts.permissions = std::move(permissions);
        m_services = std::make_unique<Services>(*m_settings, std::move(parts));
        m_controller = std::make_unique<SettingsWindowController>(*m_services, m_settings->defaults());
    }
    void cleanup() { tearDownWindow(); }

    void connectionsNotConnected()
    {
        m_services->slack()->setIsInstalled(false);
        showPane(SettingsPane::Connections, u"claude"_s);
        // One refresh when the window shows, one when the pane appears.
        QCOMPARE(m_permissions->refreshes, 2);
        QCOMPARE(text(u"paneHeader.title"_s), u"Connexions"_s);
        QCOMPARE(text(u"paneHeader.text"_s),
                 Typography::french(u"Connectez vos outils à l'île. Tout reste sur votre ordinateur : seuls la météo "
                                    u"(Open-Meteo) et vos limites Claude ou Codex (Anthropic, OpenAI) passent par "
                                    u"Internet."_s));
        QCOMPARE(text(u"claude.detail"_s), Typography::french(u"Limites de 5 h et hebdomadaires"_s));
        QCOMPARE(text(u"claude.status"_s), u"Non connecté"_s);
        QCOMPARE(text(u"claude.button"_s), u"Connecter…"_s);
        QCOMPARE(text(u"calendar.status"_s), u"À autoriser"_s);
        QCOMPARE(text(u"slack.detail"_s), u"Slack n'est pas installé"_s);
        QCOMPARE(text(u"weather.status"_s), u"En attente"_s);
        QCOMPARE(text(u"location.button"_s), u"Autoriser"_s);
        QCOMPARE(text(u"fullDisk.status"_s), u"\u2014"_s);
        verifyConnectionTexts();
        const QImage image = render(u"connections-not-connected"_s);
        QVERIFY2(near(pillDot(image, u"claude.status"_s), PillColor::gray()),
                 qPrintable(describe(pillDot(image, u"claude.status"_s))));
        QVERIFY2(near(pillDot(image, u"calendar.status"_s), PillColor::orange()),
                 qPrintable(describe(pillDot(image, u"calendar.status"_s))));
        renderWhole(u"connections-not-connected"_s);

        // A service row's button selects its pane.
        click(u"claude.button"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->router().paneName(), u"claude"_s, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"navigationTitle"_s), u"Claude"_s, 10000);
    }

    void connectionsConnected()
    {
        m_settings->setClaudeSource(SettingsEnums::ClaudeSource::ClaudeCode);
        m_settings->setClaudeAlertStep(25);
        m_services->claude()->setStatus(ClaudeStatus::ok());
        m_settings->setCodexSource(SettingsEnums::CodexSource::Chatgpt);
        m_services->codex()->setStatus(ClaudeStatus::ok());
        m_services->calendar()->setAccess(CalendarService::Access::Granted);
        m_services->calendar()->setHasGoogleAccount(true);
        m_services->slack()->setIsInstalled(true);
        m_services->slack()->setIsRunning(true);
        m_services->slack()->setBadge(u"12"_s);
        m_services->slack()->setContentAccess(SlackService::ContentAccess::Granted);
        m_services->nowPlaying()->setBackend(NowPlayingService::Backend::MediaRemote);
        WeatherSnapshot snapshot;
        snapshot.place = u"Lyon"_s;
        snapshot.temperature = 18.5;
        snapshot.updated = QDateTime(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
        m_services->weather()->setSnapshot(snapshot);
        m_services->weather()->setLocationStatus(WeatherService::LocationStatus::Authorized);
        m_permissions->setBluetooth(PermissionsCenter::State::Granted);
        m_permissions->setNotifications(PermissionsCenter::State::Granted);
        m_permissions->setMusicAutomation(PermissionsCenter::State::Granted);
        m_permissions->setSpotifyAutomation(PermissionsCenter::State::Unavailable);

        showPane(SettingsPane::Connections, u"claude"_s);
        QCOMPARE(text(u"claude.detail"_s), Typography::french(u"Via Claude Code · alerte tous les 25 %"_s));
        QCOMPARE(text(u"claude.status"_s), u"Connecté"_s);
        QCOMPARE(text(u"claude.button"_s), u"Gérer…"_s);
        QCOMPARE(text(u"calendar.detail"_s), u"Agendas Google et Nextcloud de GNOME"_s);
        QCOMPARE(text(u"slack.detail"_s), u"12 non lus · bandeau à chaque notification"_s);
        QVERIFY(text(u"weather.detail"_s).startsWith(u"Lyon · 19° · mise à jour "_s));
        QCOMPARE(text(u"notifications.button"_s), u"Ouvrir…"_s);
        QCOMPARE(text(u"spotifyAutomation.status"_s), u"App fermée"_s);
        verifyConnectionTexts();
        const QImage image = render(u"connections-connected"_s);
        QVERIFY2(near(pillDot(image, u"claude.status"_s), PillColor::green()),
                 qPrintable(describe(pillDot(image, u"claude.status"_s))));
        renderWhole(u"connections-connected"_s);

        // The rows follow the services while the pane is shown, in place.
        QQuickItem *slackRow = item(u"slack"_s);
        m_services->slack()->setBadge(std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"slack.detail"_s), u"Tout est lu · bandeau à chaque notification"_s, 10000);
        QCOMPARE(item(u"slack"_s), slackRow);
        // The granted calendar row leads to the calendar pane.
        click(u"calendar.button"_s);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"navigationTitle"_s), u"Agenda"_s, 10000);
    }

    void connectionsError()
    {
        m_settings->setClaudeSource(SettingsEnums::ClaudeSource::WebSession);
        m_services->claude()->setStatus(ClaudeStatus::failed(u"Session expirée"_s));
        m_settings->setCodexSource(SettingsEnums::CodexSource::LocalLogs);
        m_services->codex()->setStatus(ClaudeStatus::failed(u"Journaux illisibles"_s));
        m_services->calendar()->setAccess(CalendarService::Access::Denied);
        m_services->slack()->setIsInstalled(true);
        m_services->slack()->setContentAccess(SlackService::ContentAccess::Denied);
        m_services->weather()->setStatus(WeatherService::Status::Failed, u"Météo indisponible (hors ligne)"_s);
        m_services->weather()->setLocationStatus(WeatherService::LocationStatus::Denied);
        m_permissions->setBluetooth(PermissionsCenter::State::Denied);
        m_permissions->setNotifications(PermissionsCenter::State::Denied);
        m_permissions->setMusicAutomation(PermissionsCenter::State::Denied);
        m_permissions->setSpotifyAutomation(PermissionsCenter::State::NotDetermined);

        showPane(SettingsPane::Connections, u"claude"_s);
        QCOMPARE(text(u"claude.detail"_s), Typography::french(u"Via votre session claude.ai · alerte tous les 10 %"_s));
        QCOMPARE(text(u"claude.status"_s), u"Erreur"_s);
        QCOMPARE(text(u"codex.status"_s), u"Erreur"_s);
        QCOMPARE(text(u"calendar.detail"_s), u"Accès refusé dans Paramètres"_s);
        QCOMPARE(text(u"calendar.button"_s), u"Ajouter Google…"_s);
        QCOMPARE(text(u"slack.status"_s), u"Non-lus seulement"_s);
        QCOMPARE(text(u"weather.status"_s), u"Erreur"_s);
        QCOMPARE(text(u"location.status"_s), u"Refusé"_s);
        // The test's desktop has no location settings to open: no button.
        QVERIFY(!shown(item(u"location.button"_s)));
        QCOMPARE(text(u"fullDisk.status"_s), u"À autoriser"_s);
        verifyConnectionTexts();
        const QImage image = render(u"connections-error"_s);
        QVERIFY2(near(pillDot(image, u"claude.status"_s), PillColor::red()),
                 qPrintable(describe(pillDot(image, u"claude.status"_s))));
        renderWhole(u"connections-error"_s);
    }

    void weatherNotConnected()
    {
        showPane(SettingsPane::Weather, u"weatherMode"_s);
        QCOMPARE(text(u"paneHeader.title"_s), u"Météo"_s);
        QVERIFY(shown(item(u"location"_s)));
        QVERIFY(shown(item(u"location.ask"_s)));
        QCOMPARE(text(u"location.ask"_s), u"Autoriser la localisation"_s);
        QVERIFY(!shown(item(u"location.settings"_s)));
        QVERIFY(!shown(item(u"city"_s)));
        QVERIFY(!shown(item(u"fallbackNote"_s)));
        QCOMPARE(text(u"search.label"_s), u"Rechercher une ville"_s);
        QCOMPARE(item(u"search.field"_s)->property("placeholderText").toString(), u"Lyon, Marseille, Montréal…"_s);
        QCOMPARE(text(u"lastUpdate.value"_s), u"\u2014"_s);
        render(u"weather-not-connected"_s);
        renderWhole(u"weather-not-connected"_s);

        // Typing searches once the typing stops; a result is chosen.
        auto *presenter = root()->findChild<WeatherPanePresenter *>();
        QVERIFY(presenter);
        QStringList asked;
        presenter->setSearch([&](const QString &query, QObject *, std::function<void(const QList<CityResult> &)> done) {
            asked << query;
            CityResult lyon;
            lyon.id = 1;
            lyon.name = u"Lyon"_s;
            lyon.latitude = 45.75;
            lyon.longitude = 4.85;
            lyon.admin1 = u"Auvergne-Rhône-Alpes"_s;
            lyon.country = u"France"_s;
            done(query.size() >= 2 ? QList<CityResult>{lyon} : QList<CityResult>{});
        });
        QQuickItem *field = item(u"search.field"_s);
        field->forceActiveFocus();
        for (const char key : {'L', 'y', 'o'})
            QTest::keyClick(m_controller->window(), key);
        QCOMPARE(field->property("text").toString(), u"Lyo"_s);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"result0"_s), 10000);
        QCOMPARE(asked, QStringList{u"Lyo"_s});
        QCOMPARE(text(u"result0.name"_s), u"Lyon"_s);
        QCOMPARE(text(u"result0.subtitle"_s), u"Auvergne-Rhône-Alpes, France"_s);
        render(u"weather-search"_s);
        click(u"result0"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->cityName(), u"Lyon"_s, 10000);
        QCOMPARE(m_settings->weatherMode(), SettingsEnums::WeatherLocationMode::City);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"city"_s)), 10000);
        QCOMPARE(text(u"city.value"_s), u"Lyon"_s);
        QCOMPARE(item(u"search.field"_s)->property("text").toString(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!item(u"result0"_s), 10000);
        QCOMPARE(item(u"weatherMode.segment1"_s)->property("current").toBool(), true);
    }

    void weatherConnected()
    {
        m_services->weather()->setLocationStatus(WeatherService::LocationStatus::Authorized);
        WeatherSnapshot snapshot;
        snapshot.place = u"Lyon"_s;
        snapshot.temperature = -0.4;
        snapshot.updated = QDateTime(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);
        m_services->weather()->setSnapshot(snapshot);
        showPane(SettingsPane::Weather, u"weatherMode"_s);
        QVERIFY(shown(item(u"location.granted"_s)));
        QCOMPARE(text(u"location.granted"_s), u"Autorisée"_s);
        QVERIFY(text(u"lastUpdate.value"_s).startsWith(u"Lyon · 0° · "_s));
        QCOMPARE(item(u"unit.picker"_s)->property("displayText").toString(), u"Celsius (°C)"_s);
        QCOMPARE(item(u"refreshInterval.picker"_s)->property("displayText").toString(), u"Toutes les 15 min"_s);
        const QImage image = render(u"weather-connected"_s);
        QVERIFY2(near(pillDot(image, u"location.granted"_s), Color::systemGreenDark()),
                 qPrintable(describe(pillDot(image, u"location.granted"_s))));

        // The city mode with no name shows Paris.
        m_settings->setWeatherMode(SettingsEnums::WeatherLocationMode::City);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"city"_s)), 10000);
        QVERIFY(!shown(item(u"location"_s)));
        QCOMPARE(text(u"city.value"_s), u"Paris"_s);
        render(u"weather-city"_s);
    }

    void weatherError()
    {
        m_services->weather()->setLocationStatus(WeatherService::LocationStatus::Denied);
        m_services->weather()->setUsingFallbackCity(true);
        m_settings->setCityName(u"Brest"_s);
        m_services->weather()->setStatus(WeatherService::Status::Failed, u"Météo indisponible (hors ligne)"_s);
        showPane(SettingsPane::Weather, u"weatherMode"_s);
        QVERIFY(shown(item(u"location.settings"_s)));
        QCOMPARE(text(u"location.settings"_s), u"Autoriser dans Paramètres…"_s);
        QVERIFY(shown(item(u"fallbackNote"_s)));
        QCOMPARE(text(u"fallbackNote.text"_s),
                 Typography::french(u"Position indisponible : affichage de Brest en attendant."_s));
        QCOMPARE(text(u"lastUpdate.value"_s), u"Météo indisponible (hors ligne)"_s);
        QCOMPARE(item(u"lastUpdate.value"_s)->property("color").value<QColor>(), Color::systemRedDark());
        verifyNotTruncated({u"lastUpdate.value"_s, u"lastUpdate.label"_s});
        render(u"weather-error"_s);
        renderWhole(u"weather-error"_s);
    }

    void calendarNotConnected()
    {
        m_services->calendar()->setCalendars({{u"a"_s, u"Perso"_s, u"Fichiers"_s, QColor(10, 132, 255)}});
        showPane(SettingsPane::Calendar, u"access"_s);
        QCOMPARE(text(u"paneHeader.title"_s), u"Agenda"_s);
        QVERIFY(shown(item(u"access.allow"_s)));
        QVERIFY(!shown(item(u"access.granted"_s)));
        QVERIFY(shown(item(u"google.add"_s)));
        QCOMPARE(text(u"google.add"_s), u"Ajouter un compte Google…"_s);
        // Calendars listed earlier do not show without access.
        QVERIFY(!shown(item(u"calendars"_s)));
        render(u"calendar-not-connected"_s);
        renderWhole(u"calendar-not-connected"_s);
    }

    void calendarConnected()
    {
        CalendarService &calendar = *m_services->calendar();
        calendar.setAccess(CalendarService::Access::Granted);
        calendar.setHasGoogleAccount(true);
        calendar.setCalendars({{u"work-g"_s, u"Travail"_s, u"Google"_s, QColor(3, 155, 229)},
                               {u"work-n"_s, u"Travail"_s, u"Nextcloud"_s, QColor(255, 149, 0)},
                               {u"family"_s, u"Famille"_s, u"Nextcloud"_s, QColor(175, 82, 222)}});
        m_settings->setHiddenCalendars({u"family"_s});
        showPane(SettingsPane::Calendar, u"access"_s);
        QVERIFY(shown(item(u"access.granted"_s)));
        QCOMPARE(text(u"access.granted"_s), u"Autorisé"_s);
        QVERIFY(shown(item(u"google.detected"_s)));
        QVERIFY(shown(item(u"calendars"_s)));
        QCOMPARE(text(u"calendar1.title"_s), u"Travail"_s);
        QCOMPARE(text(u"calendar1.source"_s), u"Nextcloud"_s);
        QCOMPARE(item(u"calendar0.switch"_s)->property("checked").toBool(), true);
        QCOMPARE(item(u"calendar2.switch"_s)->property("checked").toBool(), false);
        const QImage image = render(u"calendar-connected"_s);
        QVERIFY2(near(pillDot(image, u"access.granted"_s), Color::systemGreenDark()),
                 qPrintable(describe(pillDot(image, u"access.granted"_s))));
        renderWhole(u"calendar-connected"_s);

        // Switching off one of two calendars of the same name hides only it.
        click(u"calendar1.switch"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->hiddenCalendars(), QStringList({u"family"_s, u"work-n"_s}), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(item(u"calendar1.switch"_s)->property("checked").toBool(), false, 10000);
        QCOMPARE(item(u"calendar0.switch"_s)->property("checked").toBool(), true);
        click(u"calendar2.switch"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->hiddenCalendars(), QStringList{u"work-n"_s}, 10000);

        // Reminders off: the delay keeps its value, greyed out.
        click(u"eventReminders.switch"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!m_settings->eventReminders(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!item(u"reminderDelay"_s)->isEnabled(), 10000);
        QCOMPARE(item(u"reminderDelay.picker"_s)->property("displayText").toString(), u"5 minutes"_s);
        renderWhole(u"calendar-reminders-off"_s);
    }

    void calendarError()
    {
        m_services->calendar()->setAccess(CalendarService::Access::Denied);
        m_services->calendar()->setCalendars({{u"a"_s, u"Perso"_s, u"Fichiers"_s, QColor(10, 132, 255)}});
        showPane(SettingsPane::Calendar, u"access"_s);
        QVERIFY(shown(item(u"access.openSettings"_s)));
        QCOMPARE(text(u"access.openSettings"_s), u"Ouvrir Paramètres…"_s);
        QVERIFY(!shown(item(u"calendars"_s)));
        render(u"calendar-error"_s);
    }
};
