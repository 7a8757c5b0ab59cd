#include "CalendarTestHome.h"
#include "fakes/TestMain.h"
#include "services/calendar/CalendarService.h"
#include "services/calendar/EdsCalendarStore.h"
#include "services/calendar/IcsFolderStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

// The real calendar server client (libecal) on a session bus where the
// server cannot be started (see data/session-without-services.conf): what a
// desktop without evolution-data-server gives. The folder of iCalendar
// files must be read there.
class TestCalendarNoServer : public QObject
{
    Q_OBJECT

    CalendarTestHome m_home;

    static QString icalTime(const QDateTime &moment)
    {
        return moment.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // Nothing on this bus can start the server's registry.
        const QStringList activatable =
            QDBusConnection::sessionBus().interface()->activatableServiceNames().value();
        QVERIFY(!activatable.contains(u"org.gnome.evolution.dataserver.Sources5"_s));
        m_home.enter();
    }

    void serverStoreAloneFindsNoCalendar()
    {
        // The bus cannot start the registry: the store's reading of it
        // fails, which it says by turning unreachable, and it offers no
        // calendar.
        EdsCalendarStore store;
        QSignalSpy changed(&store, &CalendarStore::changed);
        store.open();
        QTRY_COMPARE_WITH_TIMEOUT(store.status(), CalendarStore::Status::Unreachable, 60000);
        QVERIFY(changed.count() > 0);
        qInfo() << "calendar server store without a server:" << int(store.status()) << "with"
                << store.calendars().size() << "calendars";
        QVERIFY(store.calendars().isEmpty());
    }

    void folderIsReadWithoutTheServer()
    {
        // Eight events of today in travail.ics, as the user's report had.
        const QString folder = IcsFolderStore::defaultFolder();
        QVERIFY(folder.startsWith(m_home.path()));
        QVERIFY(QDir().mkpath(folder));
        const QDateTime base = QDateTime::currentDateTime().addSecs(3600);
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orvo tests//FR\r\nX-WR-CALNAME:Travail\r\n";
        for (int i = 0; i < 8; ++i) {
            const QDateTime start = base.addSecs(i * 60);
            text += "BEGIN:VEVENT\r\nUID:travail-" + QByteArray::number(i) + "\r\nSUMMARY:Réunion "
                + QByteArray::number(i) + "\r\nDTSTART:" + icalTime(start).toLatin1() + "\r\nDTEND:"
                + icalTime(start.addSecs(60)).toLatin1() + "\r\nEND:VEVENT\r\n";
        }
        text += "END:VCALENDAR\r\n";
        QFile file(folder + u"/travail.ics"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();

        // The program's own stores: nothing is handed in.
        CalendarService::Parts parts;
        parts.settings = m_home.settings.get();
        parts.sleepBus = QDBusConnection(u"none"_s);
        CalendarService service(std::move(parts));
        service.start();
        QTRY_COMPARE_WITH_TIMEOUT(service.access(), CalendarService::Access::Granted, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(service.events().size(), qsizetype(8), 60000);
        QCOMPARE(service.events().first().calendarTitle, u"Travail"_s);
        // The first event is the next one: today's, or tomorrow's when the
        // hour after now is already past midnight.
        if (base.date() == QDate::currentDate())
            QVERIFY(service.nextEvent().has_value());
        else
            QVERIFY(!service.tomorrow().isEmpty());
        bool listed = false;
        for (const CalendarInfo &info : service.calendars())
            listed = listed || info.id == u"travail.ics"_s;
        QVERIFY(listed);
    }
};

ORVO_TEST_MAIN(QCoreApplication, TestCalendarNoServer)

#include "tst_CalendarNoServer.moc"
