#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <optional>

class AppSettings;
class CalendarService;

// The calendar pane: access to the calendars, the Google account, which
// calendars reach the island, all-day events and the reminder. Everything
// is read from the settings and the calendar service; nothing is kept.
class CalendarPanePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(CalendarService *calendar READ calendar WRITE setCalendar NOTIFY calendarChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    // The control of the access row.
    Q_PROPERTY(AccessState accessState READ accessState NOTIFY accessChanged)
    Q_PROPERTY(bool googleDetected READ googleDetected NOTIFY accessChanged)
    // The "Agendas affichés" section exists.
    Q_PROPERTY(bool calendarsShown READ calendarsShown NOTIFY calendarsChanged)
    // {id, title, source, color, shown}, in the service's order.
    Q_PROPERTY(QVariantList calendars READ calendarValues NOTIFY calendarsChanged)
    Q_PROPERTY(bool showAllDayEvents READ showAllDayEvents WRITE setShowAllDayEvents NOTIFY showAllDayEventsChanged)
    Q_PROPERTY(QStringList reminderChoices READ reminderChoices CONSTANT)
    Q_PROPERTY(int reminderIndex READ reminderIndex WRITE setReminderIndex NOTIFY reminderChanged)
    Q_PROPERTY(bool reminderEnabled READ reminderEnabled NOTIFY reminderChanged)

public:
    // Ask for access, show it granted, or send to the desktop's settings.
    enum class AccessState { Ask, Granted, Denied };
    Q_ENUM(AccessState)

    // The reminder delays, in minutes, in the picker's order.
    static constexpr int reminderMinutes[] = {1, 5, 10, 15};

    explicit CalendarPanePresenter(QObject *parent = nullptr);

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    CalendarService *calendar() const { return m_calendar; }
    void setCalendar(CalendarService *calendar);

    static QVariantMap texts();
    static QStringList reminderChoices();

    AccessState accessState() const;
    bool googleDetected() const;
    bool calendarsShown() const;
    bool showAllDayEvents() const;
    // Stores the choice, then reloads the calendar service.
    void setShowAllDayEvents(bool show);
    int reminderIndex() const;
    void setReminderIndex(int index);
    bool reminderEnabled() const;

    // Shows or hides the calendar `id`, then reloads the calendar service.
    Q_INVOKABLE void setCalendarShown(const QString &id, bool shown);
    // The hidden list after switching `id` on or off; nothing when it stays
    // as it is (switching off an identifier already hidden). Switching on
    // removes every copy of the identifier, the others keep their order.
    static std::optional<QStringList> hiddenAfter(const QStringList &hidden, const QString &id, bool shown);

    Q_INVOKABLE void requestAccess();
    Q_INVOKABLE void openPrivacySettings();
    Q_INVOKABLE void openInternetAccounts();

signals:
    void settingsChanged();
    void calendarChanged();
    void accessChanged();
    void calendarsChanged();
    void showAllDayEventsChanged();
    void reminderChanged();

private:
    QVariantList calendarValues() const;

    QPointer<AppSettings> m_settings;
    QPointer<CalendarService> m_calendar;
};
