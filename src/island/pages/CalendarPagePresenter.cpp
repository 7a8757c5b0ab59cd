#include "CalendarPagePresenter.h"

#include "shared/Format.h"

using namespace Qt::StringLiterals;

CalendarPagePresenter::CalendarPagePresenter(QObject *parent)
    : QObject(parent)
{
}

void CalendarPagePresenter::setCalendar(CalendarService *calendar)
{
    if (m_calendar == calendar)
        return;
    disconnect(m_connection);
    m_calendar = calendar;
    if (calendar)
        m_connection = connect(calendar, &CalendarService::changed, this, &CalendarPagePresenter::changed);
    emit calendarChanged();
    emit changed();
}

QString CalendarPagePresenter::weekdayName(const QDate &date)
{
    static const char16_t *const names[] = {u"lundi", u"mardi", u"mercredi", u"jeudi",
                                            u"vendredi", u"samedi", u"dimanche"};
    if (!date.isValid())
        return {};
    return QString::fromUtf16(names[date.dayOfWeek() - 1]);
}

QString CalendarPagePresenter::weekday() const
{
    return m_calendar ? weekdayName(m_calendar->now().toLocalTime().date()).toUpper() : QString();
}

int CalendarPagePresenter::day() const
{
    return m_calendar ? m_calendar->now().toLocalTime().date().day() : 0;
}

QString CalendarPagePresenter::content() const
{
    if (!m_calendar || m_calendar->access() != CalendarService::Access::Granted)
        return u"prompt"_s;
    return m_calendar->today().isEmpty() ? u"empty"_s : u"list"_s;
}

QString CalendarPagePresenter::primaryTitle() const
{
    if (m_calendar && m_calendar->access() == CalendarService::Access::Denied)
        return u"Ouvrir les réglages…"_s;
    return u"Autoriser"_s;
}

bool CalendarPagePresenter::isOngoing(const CalendarEvent &event, const QDateTime &now)
{
    return event.start <= now && event.end > now;
}

QString CalendarPagePresenter::subtitle(const CalendarEvent &event, bool ongoing)
{
    QString text = ongoing && !event.isAllDay ? u"En cours · jusqu'à "_s + Format::hour(event.end) : event.timeRange();
    const bool locationIsTheLink = !event.meetingURL.isEmpty() && event.location.toLower().startsWith(u"http"_s);
    if (!event.location.isEmpty() && !locationIsTheLink)
        text += u" · "_s + event.location;
    return text;
}

QVariantList CalendarPagePresenter::rows() const
{
    QVariantList rows;
    if (!m_calendar || m_calendar->access() != CalendarService::Access::Granted)
        return rows;
    const QDateTime now = m_calendar->now();
    const QList<CalendarEvent> today = m_calendar->today();
    for (const CalendarEvent &event : today.mid(0, 3)) {
        const bool ongoing = isOngoing(event, now);
        rows.append(QVariantMap{
            {u"id"_s, event.id},
            {u"title"_s, event.title},
            {u"subtitle"_s, subtitle(event, ongoing)},
            {u"ongoing"_s, ongoing},
            {u"color"_s, event.color},
            {u"hasLink"_s, !event.meetingURL.isEmpty()},
        });
    }
    return rows;
}

QString CalendarPagePresenter::moreLine(qsizetype hidden)
{
    if (hidden <= 0)
        return {};
    return u"+ "_s + QString::number(hidden) + u" autre"_s + (hidden >= 2 ? u"s"_s : QString());
}

QString CalendarPagePresenter::moreText() const
{
    if (!m_calendar || m_calendar->access() != CalendarService::Access::Granted)
        return {};
    return moreLine(m_calendar->today().size() - 3);
}

QString CalendarPagePresenter::tomorrowLine(const QList<CalendarEvent> &tomorrow)
{
    if (tomorrow.isEmpty())
        return u"Profitez de votre journée."_s;
    const CalendarEvent &first = tomorrow.first();
    return u"Demain : "_s + first.title + u" · "_s + (first.isAllDay ? u"toute la journée"_s : Format::hour(first.start));
}

QString CalendarPagePresenter::emptyDetail() const
{
    return m_calendar ? tomorrowLine(m_calendar->tomorrow()) : QString();
}

void CalendarPagePresenter::openCalendarApp()
{
    if (m_calendar)
        m_calendar->openCalendarApp();
}

void CalendarPagePresenter::primaryAction()
{
    if (!m_calendar)
        return;
    // The desktop has no per-program calendar permission: when the store
    // cannot be reached, the place to look is where calendars are set up.
    if (m_calendar->access() == CalendarService::Access::Denied)
        m_calendar->openInternetAccounts();
    else
        m_calendar->requestAccess();
}

void CalendarPagePresenter::addAccount()
{
    if (m_calendar)
        m_calendar->openInternetAccounts();
}

void CalendarPagePresenter::join(const QString &id)
{
    if (m_calendar)
        m_calendar->join(id);
}
