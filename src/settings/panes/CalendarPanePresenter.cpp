#include "CalendarPanePresenter.h"

#include "settings/panes/PaneTexts.h"
#include "services/calendar/CalendarService.h"
#include "services/permissions/PermissionsCenter.h"
#include "settings/panes/Watched.h"
#include "shared/AppSettings.h"

using namespace Qt::StringLiterals;

CalendarPanePresenter::CalendarPanePresenter(QObject *parent)
    : QObject(parent)
{
}

void CalendarPanePresenter::setSettings(AppSettings *settings)
{
    if (!Watched::replace(this, m_settings, settings))
        return;
    if (settings) {
        connect(settings, &AppSettings::hiddenCalendarsChanged, this, &CalendarPanePresenter::calendarsChanged);
        connect(settings, &AppSettings::showAllDayEventsChanged, this, &CalendarPanePresenter::showAllDayEventsChanged);
        connect(settings, &AppSettings::eventRemindersChanged, this, &CalendarPanePresenter::reminderChanged);
        connect(settings, &AppSettings::reminderMinutesChanged, this, &CalendarPanePresenter::reminderChanged);
    }
    emit settingsChanged();
    emit calendarsChanged();
    emit showAllDayEventsChanged();
    emit reminderChanged();
}

void CalendarPanePresenter::setCalendar(CalendarService *calendar)
{
    if (!Watched::replace(this, m_calendar, calendar))
        return;
    if (calendar) {
        connect(calendar, &CalendarService::accessChanged, this, &CalendarPanePresenter::accessChanged);
        connect(calendar, &CalendarService::hasGoogleAccountChanged, this, &CalendarPanePresenter::accessChanged);
        connect(calendar, &CalendarService::accessChanged, this, &CalendarPanePresenter::calendarsChanged);
        connect(calendar, &CalendarService::calendarsChanged, this, &CalendarPanePresenter::calendarsChanged);
    }
    emit calendarChanged();
    emit accessChanged();
    emit calendarsChanged();
}

QVariantMap CalendarPanePresenter::texts()
{
    return PaneTexts::with({
        {u"header"_s, u"Vos prochains évènements dans l'encoche, avec un rappel juste avant. Veyra lit l'agenda de "
                      u"GNOME : Nextcloud, Google Agenda, Exchange…"_s},
        {u"connection"_s, u"Connexion"_s},
        {u"connectionFooter"_s,
         u"Pour Google Agenda : Paramètres \u203a Comptes en ligne \u203a Google, puis cochez \u00ab Agendas \u00bb. "
         u"Vos agendas Google apparaissent alors ici, avec leurs couleurs, sans aucun mot de passe donné à Veyra."_s},
        {u"access"_s, u"Accès à l'agenda"_s},
        {u"allow"_s, u"Autoriser"_s},
        {u"accessGranted"_s, u"Autorisé"_s},
        {u"openSettings"_s, u"Ouvrir Paramètres…"_s},
        {u"google"_s, u"Google Agenda"_s},
        {u"googleDetected"_s, u"Compte Google détecté"_s},
        {u"addGoogle"_s, u"Ajouter un compte Google…"_s},
        {u"shownCalendars"_s, u"Agendas affichés"_s},
        {u"displayAndReminders"_s, u"Affichage et rappels"_s},
    });
}

QStringList CalendarPanePresenter::reminderChoices()
{
    return {u"1 minute"_s, u"5 minutes"_s, u"10 minutes"_s, u"15 minutes"_s};
}

CalendarPanePresenter::AccessState CalendarPanePresenter::accessState() const
{
    if (!m_calendar)
        return AccessState::Ask;
    switch (m_calendar->access()) {
    case CalendarService::Access::NotDetermined:
        return AccessState::Ask;
    case CalendarService::Access::Granted:
        return AccessState::Granted;
    case CalendarService::Access::Denied:
        break;
    }
    return AccessState::Denied;
}

bool CalendarPanePresenter::googleDetected() const
{
    return m_calendar && m_calendar->hasGoogleAccount();
}

bool CalendarPanePresenter::calendarsShown() const
{
    return m_calendar && m_calendar->access() == CalendarService::Access::Granted
        && !m_calendar->calendars().isEmpty();
}

QVariantList CalendarPanePresenter::calendarValues() const
{
    if (!calendarsShown())
        return {};
    const QStringList hidden = m_settings ? m_settings->hiddenCalendars() : QStringList();
    QVariantList values;
    for (const CalendarInfo &calendar : m_calendar->calendars()) {
        values.append(QVariantMap{
            {u"id"_s, calendar.id},
            {u"title"_s, calendar.title},
            {u"source"_s, calendar.source},
            {u"color"_s, calendar.color},
            {u"shown"_s, !hidden.contains(calendar.id)},
        });
    }
    return values;
}

std::optional<QStringList> CalendarPanePresenter::hiddenAfter(const QStringList &hidden, const QString &id, bool shown)
{
    QStringList after = hidden;
    if (shown) {
        after.removeAll(id);
        return after;
    }
    if (hidden.contains(id))
        return std::nullopt;
    after.append(id);
    return after;
}

void CalendarPanePresenter::setCalendarShown(const QString &id, bool shown)
{
    if (m_settings) {
        if (const auto after = hiddenAfter(m_settings->hiddenCalendars(), id, shown))
            m_settings->setHiddenCalendars(*after);
    }
    if (m_calendar)
        m_calendar->reload();
}

bool CalendarPanePresenter::showAllDayEvents() const
{
    return !m_settings || m_settings->showAllDayEvents();
}

void CalendarPanePresenter::setShowAllDayEvents(bool show)
{
    if (m_settings)
        m_settings->setShowAllDayEvents(show);
    if (m_calendar)
        m_calendar->reload();
}

int CalendarPanePresenter::reminderIndex() const
{
    if (!m_settings)
        return -1;
    const auto found = std::find(std::begin(reminderMinutes), std::end(reminderMinutes), m_settings->reminderMinutes());
    return found == std::end(reminderMinutes) ? -1 : int(found - std::begin(reminderMinutes));
}

void CalendarPanePresenter::setReminderIndex(int index)
{
    if (m_settings && index >= 0 && index < int(std::size(reminderMinutes)))
        m_settings->setReminderMinutes(reminderMinutes[index]);
}

bool CalendarPanePresenter::reminderEnabled() const
{
    return m_settings && m_settings->eventReminders();
}

void CalendarPanePresenter::requestAccess()
{
    if (m_calendar)
        m_calendar->requestAccess();
}

void CalendarPanePresenter::openPrivacySettings()
{
    PermissionsCenter::openPrivacyPane(u"Privacy_Calendars"_s);
}

void CalendarPanePresenter::openInternetAccounts()
{
    if (m_calendar)
        m_calendar->openInternetAccounts();
}
