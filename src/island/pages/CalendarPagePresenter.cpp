#include "CalendarPagePresenter.h"

#include "shared/Format.h"

using namespace Qt::StringLiterals;

CalendarPagePresenter::CalendarPagePresenter(QObject *parent)
    : QObject(parent)
    , m_rows(new KeyedListModel<Row>([](const Row &row) { return row.event.id; },
                                     {
                                         {"key", [](const Row &row) { return QVariant(row.event.id); }},
                                         {"title", [](const Row &row) { return QVariant(row.event.title); }},
                                         {"subtitle", [](const Row &row) { return QVariant(subtitle(row.event, row.ongoing)); }},
                                         {"ongoing", [](const Row &row) { return QVariant(row.ongoing); }},
                                         {"color", [](const Row &row) { return QVariant(row.event.color); }},
                                         {"hasLink", [](const Row &row) { return QVariant(!row.event.meetingURL.isEmpty()); }},
                                     },
                                     this))
{
    connect(this, &CalendarPagePresenter::changed, this, &CalendarPagePresenter::updateRows);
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

CalendarPagePresenter::Content CalendarPagePresenter::content() const
{
    if (!m_calendar || m_calendar->access() != CalendarService::Access::Granted)
        return Content::Prompt;
    return m_calendar->today().isEmpty() ? Content::Empty : Content::List;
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

void CalendarPagePresenter::updateRows()
{
    QList<Row> rows;
    if (m_calendar && m_calendar->access() == CalendarService::Access::Granted) {
        const QDateTime now = m_calendar->now();
        for (const CalendarEvent &event : m_calendar->today().mid(0, 3))
            rows.append({event, isOngoing(event, now)});
    }
    m_rows->setItems(rows);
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
