#pragma once

#include "services/calendar/CalendarService.h"
#include "shared/KeyedListModel.h"
#include "shared/values/CalendarEvent.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQmlIntegration>

// What the calendar page shows, read from the calendar service at each of its
// changes: the weekday tile, and either the connect prompt, up to three event
// rows, or the empty-day message.
class CalendarPagePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CalendarService *calendar READ calendar WRITE setCalendar NOTIFY calendarChanged)
    // "LUNDI"…
    Q_PROPERTY(QString weekday READ weekday NOTIFY changed)
    Q_PROPERTY(int day READ day NOTIFY changed)
    Q_PROPERTY(Content content READ content NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    // Up to three rows; roles key (the event's id), title, subtitle,
    // ongoing, color, hasLink.
    Q_PROPERTY(ValueListModel *rows READ rows CONSTANT)
    // "+ 2 autres", or empty with three events or fewer.
    Q_PROPERTY(QString moreText READ moreText NOTIFY changed)
    // The empty day's second line.
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY changed)

public:
    // What fills the page: the connect prompt, today's events, or the
    // empty-day message.
    enum class Content { Prompt, List, Empty };
    Q_ENUM(Content)

    explicit CalendarPagePresenter(QObject *parent = nullptr);

    CalendarService *calendar() const { return m_calendar; }
    void setCalendar(CalendarService *calendar);

    QString weekday() const;
    int day() const;
    Content content() const;
    QString primaryTitle() const;
    ValueListModel *rows() const { return m_rows; }
    QString moreText() const;
    QString emptyDetail() const;

    // The weekday tile was tapped.
    Q_INVOKABLE void openCalendarApp();
    // The prompt's first button.
    Q_INVOKABLE void primaryAction();
    // The prompt's second button, "Ajouter Google…".
    Q_INVOKABLE void addAccount();
    // A row's meeting button.
    Q_INVOKABLE void join(const QString &id);

    // The French weekday of `date` in lower case ("lundi").
    static QString weekdayName(const QDate &date);
    // Whether `event` runs at `now`.
    static bool isOngoing(const CalendarEvent &event, const QDateTime &now);
    // A row's second line.
    static QString subtitle(const CalendarEvent &event, bool ongoing);
    // "+ 1 autre", "+ 2 autres"; empty for 0.
    static QString moreLine(qsizetype hidden);
    // "Demain : <title> · 11:30" of tomorrow's first event, or "Profitez de
    // votre journée." when there is none.
    static QString tomorrowLine(const QList<CalendarEvent> &tomorrow);

signals:
    void calendarChanged();
    void changed();

private:
    // One shown event, as it reads at the service's `now`.
    struct Row
    {
        CalendarEvent event;
        bool ongoing = false;
    };
    void updateRows();

    QPointer<CalendarService> m_calendar;
    KeyedListModel<Row> *m_rows;
    QMetaObject::Connection m_connection;
};
