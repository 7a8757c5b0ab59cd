#include "ViewHarness.h"
#include "fakes/ManualClock.h"
#include "fakes/ModelChanges.h"
#include "fakes/TestMain.h"
#include "fakes/TestSettings.h"
#include "fakes/calendar/FakeCalendarStore.h"
#include "fakes/calendar/RecordingCalendarDesktop.h"
#include "design/Typography.h"
#include "island/pages/CalendarPagePresenter.h"
#include "services/Services.h"
#include "shared/AppSettings.h"

#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QDateTime local(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

CalendarEvent makeEvent(const QString &title, const QDateTime &start, const QDateTime &end, bool allDay = false,
                    const QString &location = {}, const QString &link = {}, QColor color = QColor(10, 132, 255))
{
    CalendarEvent made;
    made.id = title + u'@' + start.toString(Qt::ISODate);
    made.title = title;
    made.location = location;
    made.start = start;
    made.end = end;
    made.isAllDay = allDay;
    made.color = color;
    made.calendarTitle = u"Perso"_s;
    made.meetingURL = link;
    return made;
}

} // namespace

// The texts of the page, without drawing.
class TestCalendarPagePresenter : public QObject
{
    Q_OBJECT

private slots:
    void subtitle_data()
    {
        QTest::addColumn<CalendarEvent>("event");
        QTest::addColumn<bool>("ongoing");
        QTest::addColumn<QString>("text");
        const QString meet = u"https://meet.google.com/abc-defg-hij"_s;
        QTest::newRow("before it begins")
            << makeEvent(u"Revue"_s, local(14, 11, 30), local(14, 12, 30), false, u"Salle 4B"_s) << false
            << u"11:30 – 12:30 · Salle 4B"_s;
        QTest::newRow("while it runs")
            << makeEvent(u"Revue"_s, local(14, 11, 30), local(14, 12, 30), false, u"Salle 4B"_s) << true
            << u"En cours · jusqu'à 12:30 · Salle 4B"_s;
        QTest::newRow("all-day, running") << makeEvent(u"Congés"_s, local(14, 0), local(15, 0), true) << true
                                          << u"Toute la journée"_s;
        QTest::newRow("location is the meeting link")
            << makeEvent(u"Visio"_s, local(14, 10), local(14, 10, 30), false, meet, meet) << false
            << u"10:00 – 10:30"_s;
        QTest::newRow("location in capitals is the meeting link")
            << makeEvent(u"Visio"_s, local(14, 10), local(14, 10, 30), false, u"HTTPS://MEET.GOOGLE.COM/X"_s, meet) << false
            << u"10:00 – 10:30"_s;
        QTest::newRow("web address without meeting link")
            << makeEvent(u"Web"_s, local(14, 10), local(14, 10, 30), false, u"https://example.com/salle"_s) << false
            << u"10:00 – 10:30 · https://example.com/salle"_s;
    }

    void subtitle()
    {
        QFETCH(CalendarEvent, event);
        QFETCH(bool, ongoing);
        QFETCH(QString, text);
        QCOMPARE(CalendarPagePresenter::subtitle(event, ongoing), text);
    }

    void moreLine_data()
    {
        QTest::addColumn<int>("hidden");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << u"+ 1 autre"_s;
        QTest::newRow("two") << 2 << u"+ 2 autres"_s;
        QTest::newRow("seven") << 7 << u"+ 7 autres"_s;
    }

    void moreLine()
    {
        QFETCH(int, hidden);
        QFETCH(QString, text);
        QCOMPARE(CalendarPagePresenter::moreLine(hidden), text);
    }

    void tomorrowLine()
    {
        QCOMPARE(CalendarPagePresenter::tomorrowLine({}), u"Profitez de votre journée."_s);
        QCOMPARE(CalendarPagePresenter::tomorrowLine({makeEvent(u"Revue de design"_s, local(15, 11, 30), local(15, 12))}),
                 u"Demain : Revue de design · 11:30"_s);
        QCOMPARE(CalendarPagePresenter::tomorrowLine({makeEvent(u"Congés"_s, local(15, 0), local(16, 0), true),
                                                      makeEvent(u"Revue"_s, local(15, 9), local(15, 10))}),
                 u"Demain : Congés · toute la journée"_s);
    }

    void weekdays()
    {
        QCOMPARE(CalendarPagePresenter::weekdayName(QDate(2026, 3, 16)), u"lundi"_s);
        QCOMPARE(CalendarPagePresenter::weekdayName(QDate(2026, 3, 14)), u"samedi"_s);
        QCOMPARE(CalendarPagePresenter::weekdayName(QDate(2026, 3, 15)), u"dimanche"_s);
    }
};

// The page drawn offscreen in each of its states.
class TestCalendarPageView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    std::optional<ManualClock> m_clock;
    std::unique_ptr<Services> m_services;
    FakeCalendarStore *m_store = nullptr;
    QStringList m_desktopLog;

    CalendarService &calendar() { return *m_services->calendar(); }

    void setEvents(const QList<CalendarEvent> &events)
    {
        QList<FakeCalendarStore::Stored> stored;
        for (const CalendarEvent &event : events)
            stored.append({u"perso"_s, event});
        m_store->setEvents(stored);
    }

    // The page in a black page area of the open island.
    QQuickItem *load(ViewHarness &harness)
    {
        QQuickItem *root = harness.load(
            "import QtQuick\nimport Orvo\nRectangle { color: 'black'; width: 426; height: 132\n"
            "  CalendarPageView { objectName: 'page'; x: 0; y: 0; width: 426; height: 132 } }");
        if (!root)
            qWarning().noquote() << harness.errors();
        return root;
    }

    static QQuickItem *child(QQuickItem *root, const char *name)
    {
        return root->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    static QQuickItem *inRow(QQuickItem *row, const char *name)
    {
        QList<QQuickItem *> found;
        collect(row, QString::fromLatin1(name), found);
        return found.value(0);
    }

    // Every item under `root` in the visual tree (a Repeater's rows are not
    // QObject children of anything).
    static void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &found)
    {
        for (QQuickItem *item : root->childItems()) {
            if (item->objectName() == name)
                found.append(item);
            collect(item, name, found);
        }
    }

    static QList<QQuickItem *> visibleRows(QQuickItem *root)
    {
        QList<QQuickItem *> all;
        collect(root, u"eventRow"_s, all);
        QList<QQuickItem *> rows;
        for (QQuickItem *item : all) {
            if (item->isVisible())
                rows.append(item);
        }
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return rows;
    }

    static QRgb pixelAt(const QImage &image, QQuickItem *root, QQuickItem *item, QPointF at)
    {
        const QPointF point = item->mapToItem(root, at);
        return image.pixel(point.toPoint());
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        m_settings->setShowAllDayEvents(true);
        // Saturday 14 March 2026, 10:41 in Paris.
        m_clock.emplace(QDateTime(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC));
        m_clock->install();

        auto store = std::make_unique<FakeCalendarStore>();
        m_store = store.get();
        m_store->setCalendars({{u"perso"_s, u"Perso"_s, u"Fichiers"_s, QColor(10, 132, 255)}});
        CalendarService::Parts parts;
        parts.store = std::move(store);
        m_desktopLog.clear();
        parts.desktop = std::make_unique<RecordingCalendarDesktop>(m_desktopLog);
        parts.settings = m_settings.get();
        parts.sleepBus = QDBusConnection(u"none"_s);
        Services::Parts services;
        services.calendar = std::make_unique<CalendarService>(std::move(parts));
        m_services = std::make_unique<Services>(*m_settings, std::move(services));
        Services::setQmlInstance(m_services.get());
    }

    void cleanup()
    {
        Services::setQmlInstance(nullptr);
        m_services.reset();
        m_clock.reset();
        m_settings.reset();
    }

    void connectPrompt_data()
    {
        QTest::addColumn<CalendarStore::Status>("status");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("action");
        QTest::newRow("not determined") << CalendarStore::Status::Connecting << u"Autoriser"_s << u"retry"_s;
        QTest::newRow("denied") << CalendarStore::Status::Unreachable << u"Ouvrir les réglages…"_s << u"accounts"_s;
    }

    void connectPrompt()
    {
        QFETCH(CalendarStore::Status, status);
        QFETCH(QString, button);
        QFETCH(QString, action);
        m_store->setStatus(status);
        calendar().start();
        ViewHarness harness;
        QQuickItem *root = load(harness);
        QVERIFY(root);
        QVERIFY(child(root, "connectPrompt")->isVisible());
        QVERIFY(!child(root, "eventList")->isVisible());
        QQuickItem *primary = child(root, "primaryButton");
        QCOMPARE(primary->property("text").toString(), button);
        QCOMPARE(child(root, "weekday")->property("text").toString(), u"SAMEDI"_s);
        QCOMPARE(child(root, "dayOfMonth")->property("text").toString(), u"14"_s);

        const QImage image = harness.grab(root, 2);
        ViewHarness::save(image, u"calendar-prompt-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        // The prominent button is a white capsule; the tile's weekday is red.
        QRgb edge = image.pixel((primary->mapToItem(root, QPointF(6, primary->height() / 2)) * 2).toPoint());
        QVERIFY2(near(edge, Qt::white), qPrintable(describe(edge)));

        QMetaObject::invokeMethod(primary, "clicked");
        if (action == u"retry"_s)
            QCOMPARE(m_store->retried, 1);
        else
            QCOMPARE(m_desktopLog, QStringList{u"accounts"_s});
        QMetaObject::invokeMethod(child(root, "addAccountButton"), "clicked");
        QCOMPARE(m_desktopLog.last(), u"accounts"_s);
    }

    // The rows follow the service event by event: an event that ends leaves,
    // the next one comes in, one that starts running changes its own row.
    void rowsChangeEventByEvent()
    {
        const CalendarEvent review = makeEvent(u"Revue"_s, local(14, 10, 30), local(14, 11));
        const CalendarEvent design = makeEvent(u"Design"_s, local(14, 11, 30), local(14, 12, 30));
        CalendarEvent lunch = makeEvent(u"Déjeuner"_s, local(14, 12, 30), local(14, 13, 30));
        const CalendarEvent weekly = makeEvent(u"Point"_s, local(14, 16), local(14, 17));
        CalendarPagePresenter presenter;
        presenter.setCalendar(&calendar());
        calendar().setAccess(CalendarService::Access::Granted);
        calendar().setNow(local(14, 10, 41));
        calendar().setEvents({review, design, lunch, weekly});
        ValueListModel *rows = presenter.rows();
        ModelChanges rowChanges(rows);
        ModelChanges eventChanges(calendar().eventModel());
        QCOMPARE(rows->count(), 3);
        QCOMPARE(rows->get(0).value(u"key"_s).toString(), review.id);
        QCOMPARE(rows->get(0).value(u"ongoing"_s).toBool(), true);
        QCOMPARE(rows->get(1).value(u"subtitle"_s).toString(), u"11:30 – 12:30"_s);

        calendar().setNow(local(14, 11, 35));
        QCOMPARE(rowChanges.take(), (QStringList{u"insert 2-2"_s, u"remove 0-0"_s, u"change 0 ongoing,subtitle"_s}));
        QCOMPARE(rows->get(0).value(u"subtitle"_s).toString(), u"En cours · jusqu'à 12:30"_s);
        QCOMPARE(rows->get(2).value(u"key"_s).toString(), weekly.id);
        QCOMPARE(eventChanges.take(), QStringList{});

        lunch.title = u"Déjeuner avec Léa"_s;
        calendar().setEvents({review, design, lunch, weekly});
        QCOMPARE(rowChanges.take(), QStringList{u"change 1 title"_s});
        QCOMPARE(eventChanges.take(), QStringList{u"change 2 title"_s});
        QCOMPARE(presenter.content(), CalendarPagePresenter::Content::List);

        calendar().setEvents({});
        QCOMPARE(rowChanges.take(), QStringList{u"remove 0-2"_s});
        QCOMPARE(eventChanges.take(), QStringList{u"remove 0-3"_s});
        QCOMPARE(presenter.content(), CalendarPagePresenter::Content::Empty);
    }

    void fiveEventsShowThreeRowsAndTheCount()
    {
        const QColor green(48, 209, 88);
        setEvents({
            makeEvent(u"Congés de Léa"_s, local(14, 0), local(15, 0), true, {}, {}, QColor(255, 159, 10)),
            makeEvent(u"Réunion d'équipe"_s, local(14, 10, 30), local(14, 11), false, u"https://meet.google.com/abc"_s,
                  u"https://meet.google.com/abc"_s, green),
            makeEvent(u"Revue de design"_s, local(14, 11, 30), local(14, 12, 30), false, u"Salle 4B"_s),
            makeEvent(u"Déjeuner avec un client"_s, local(14, 12, 30), local(14, 13, 30)),
            makeEvent(u"Point hebdo"_s, local(14, 16), local(14, 17)),
            makeEvent(u"Terminé"_s, local(14, 9), local(14, 10)),
        });
        calendar().start();
        ViewHarness harness;
        QQuickItem *root = load(harness);
        QVERIFY(root);
        QVERIFY(child(root, "eventList")->isVisible());
        const auto rows = visibleRows(root);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(child(root, "moreLine")->property("text").toString(), u"+ 2 autres"_s);
        QVERIFY(child(root, "moreLine")->isVisible());

        const auto subtitle = [](QQuickItem *row) { return inRow(row, "eventSubtitle"); };
        QCOMPARE(subtitle(rows[0])->property("text").toString(), u"Toute la journée"_s);
        QCOMPARE(subtitle(rows[1])->property("text").toString(), u"En cours · jusqu'à 11:00"_s);
        QCOMPARE(subtitle(rows[1])->property("color").value<QColor>(), green);
        QCOMPARE(subtitle(rows[2])->property("text").toString(), u"11:30 – 12:30 · Salle 4B"_s);
        QCOMPARE(subtitle(rows[2])->property("color").value<QColor>().rgba(), QColor::fromRgbF(1, 1, 1, 0.56f).rgba());
        // Only the event with a link has the join button.
        QVERIFY(inRow(rows[1], "joinButton")->isVisible());
        QVERIFY(!inRow(rows[2], "joinButton")->isVisible());

        const QImage image = harness.grab(root, 2);
        ViewHarness::save(image, u"calendar-five-events"_s);
        // Each row's bar is drawn in its event's colour.
        QVERIFY(near(image.pixel((rows[1]->mapToItem(root, QPointF(1.5, rows[1]->height() / 2)) * 2).toPoint()), green));
        QVERIFY(near(image.pixel((rows[0]->mapToItem(root, QPointF(1.5, rows[0]->height() / 2)) * 2).toPoint()),
                     QColor(255, 159, 10)));

        QMetaObject::invokeMethod(inRow(rows[1], "joinButton"), "clicked");
        QCOMPARE(m_desktopLog, QStringList{u"url https://meet.google.com/abc"_s});

        // The meeting ends: within a tick its row goes and the next one runs.
        m_clock->advance(20min);
        QTRY_COMPARE(visibleRows(root).size(), 3);
        QCOMPARE(child(root, "moreLine")->property("text").toString(), u"+ 1 autre"_s);
        // The rows that stay keep their delegates; the column places them
        // again when it next lays out.
        QTRY_COMPARE(inRow(visibleRows(root)[1], "eventTitle")->property("text").toString(),
                     u"Revue de design"_s);
    }

    void ongoingEvent()
    {
        setEvents({makeEvent(u"Revue de design"_s, local(14, 10, 30), local(14, 11, 30), false, u"Salle 4B"_s, {},
                         QColor(255, 69, 58))});
        calendar().start();
        ViewHarness harness;
        QQuickItem *root = load(harness);
        QVERIFY(root);
        const auto rows = visibleRows(root);
        QCOMPARE(rows.size(), 1);
        QVERIFY(!child(root, "moreLine")->isVisible());
        ViewHarness::save(harness.grab(root, 2), u"calendar-ongoing"_s);
        QCOMPARE(inRow(rows[0], "eventSubtitle")->property("text").toString(),
                 u"En cours · jusqu'à 11:30 · Salle 4B"_s);
    }

    void emptyDayWithTomorrow()
    {
        setEvents({makeEvent(u"Terminé"_s, local(14, 8), local(14, 9)),
                   makeEvent(u"Revue de design"_s, local(15, 11, 30), local(15, 12, 30))});
        calendar().start();
        ViewHarness harness;
        QQuickItem *root = load(harness);
        QVERIFY(root);
        QVERIFY(child(root, "emptyDay")->isVisible());
        QVERIFY(!child(root, "eventList")->isVisible());
        // Laid out with French spacing: "Demain" and its colon stay together.
        QCOMPARE(child(root, "emptyDetail")->property("text").toString(),
                 Typography::french(u"Demain : Revue de design · 11:30"_s));
        ViewHarness::save(harness.grab(root, 2), u"calendar-empty-day"_s);

        setEvents({});
        QCOMPARE(child(root, "emptyDetail")->property("text").toString(), u"Profitez de votre journée."_s);
    }

    void weekdayTileOpensTheCalendarApp()
    {
        calendar().start();
        ViewHarness harness;
        QQuickItem *root = load(harness);
        QVERIFY(root);
        harness.window().resize(426, 132);
        QQuickItem *tile = child(root, "weekdayTile");
        const QPoint at = tile->mapToScene(QPointF(20, 20)).toPoint();
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(m_desktopLog, QStringList{u"default text/calendar"_s});
    }
};

ORVO_TEST_MAIN(QGuiApplication, TestCalendarPagePresenter, TestCalendarPageView)

#include "tst_CalendarPage.moc"
