#include "fakes/ManualClock.h"
#include "shared/EventBus.h"

#include <QThread>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QList<IslandEvent> received(const QSignalSpy &spy)
{
    QList<IslandEvent> events;
    for (const QList<QVariant> &arguments : spy)
        events << arguments.at(0).value<IslandEvent>();
    return events;
}

// Posts `events` from a thread of its own and waits until it has finished.
void postFromBackground(EventBus &bus, const QList<IslandEvent> &events)
{
    QThread *thread = QThread::create([&] {
        for (const IslandEvent &event : events)
            bus.post(event);
    });
    thread->start();
    QVERIFY(thread->wait(5000));
    delete thread;
}

} // namespace

class TestEventBus : public QObject
{
    Q_OBJECT

private slots:
    void mainThreadPostReachesDirectSubscribersBeforeReturning()
    {
        ManualClock clock;
        clock.install();
        EventBus bus;
        QList<IslandEvent> seen;
        connect(&bus, &EventBus::posted, this, [&](const IslandEvent &event) { seen << event; });

        const IslandEvent event = IslandEvent::Drive{u"Sauvegarde"_s, true};
        bus.post(event);
        QCOMPARE(seen, QList<IslandEvent>{event});
    }

    void queuedSubscriberHandlesMainThreadPostOnALaterTurn()
    {
        EventBus bus;
        QSignalSpy spy(&bus, &EventBus::posted);
        QList<IslandEvent> handled;
        connect(&bus, &EventBus::posted, this, [&](const IslandEvent &event) { handled << event; }, Qt::QueuedConnection);

        bus.post(IslandEvent::MusicStarted{});
        QCOMPARE(spy.count(), 1);
        QVERIFY(handled.isEmpty());
        QTRY_COMPARE(handled.size(), 1);
        QCOMPARE(handled.first().caseName(), u"musicStarted"_s);
    }

    void mainThreadPostBeforeSubscriptionIsLost()
    {
        ManualClock clock;
        clock.install();
        EventBus bus;
        bus.post(IslandEvent::LowBattery{10});

        QSignalSpy spy(&bus, &EventBus::posted);
        clock.runPosted();
        QCOMPARE(spy.count(), 0);
    }

    void backgroundPostBeforeSubscriptionArrivesAfterIt()
    {
        // A service posting from another thread while the program starts:
        // the event waits on the main queue, so the island model, which
        // subscribes before that queue runs, still gets it.
        ManualClock clock;
        clock.install();
        EventBus bus;
        postFromBackground(bus, {IslandEvent::Display{u"DELL U2720Q"_s, true}});

        QSignalSpy spy(&bus, &EventBus::posted);
        QCOMPARE(spy.count(), 0);
        clock.runPosted();
        QCOMPARE(received(spy), (QList<IslandEvent>{IslandEvent::Display{u"DELL U2720Q"_s, true}}));
    }

    void backgroundPostsArriveInPostingOrderOnTheMainThread()
    {
        ManualClock clock;
        clock.install();
        EventBus bus;
        QSignalSpy spy(&bus, &EventBus::posted);
        QThread *deliveredOn = nullptr;
        connect(&bus, &EventBus::posted, this, [&] { deliveredOn = QThread::currentThread(); });

        QList<IslandEvent> events;
        for (int i = 0; i < 200; ++i)
            events << IslandEvent::Volume{float(i) / 200, i % 2 == 0, u"Sortie %1"_s.arg(i)};
        events << IslandEvent::Focus{FocusEvent::BreakStarted{5, 2, 3}};
        postFromBackground(bus, events);

        clock.runPosted();
        QCOMPARE(received(spy), events);
        QCOMPARE(deliveredOn, QThread::currentThread());
    }

    void caseNamesFollowTheDeclaredOrder()
    {
        const QList<IslandEvent> events = {
            IslandEvent::Volume{},      IslandEvent::AudioRoute{},  IslandEvent::Power{},
            IslandEvent::LowBattery{},  IslandEvent::Peripheral{},  IslandEvent::Drive{},
            IslandEvent::Display{},     IslandEvent::ClaudeAlert{}, IslandEvent::CodexAlert{},
            IslandEvent::Slack{},       IslandEvent::TrackChanged{}, IslandEvent::EventSoon{},
            IslandEvent::Focus{},       IslandEvent::MusicStarted{},
        };
        QStringList names;
        for (const IslandEvent &event : events)
            names << event.caseName();
        QCOMPARE(names, (QStringList{u"volume"_s, u"audioRoute"_s, u"power"_s, u"lowBattery"_s, u"peripheral"_s,
                                     u"drive"_s, u"display"_s, u"claudeAlert"_s, u"codexAlert"_s, u"slack"_s,
                                     u"trackChanged"_s, u"eventSoon"_s, u"focus"_s, u"musicStarted"_s}));
        // The same payload under two cases is two different events.
        QVERIFY(IslandEvent(IslandEvent::ClaudeAlert{}) != IslandEvent(IslandEvent::CodexAlert{}));
        QVERIFY(IslandEvent(IslandEvent::Focus{FocusEvent::Waiting{2, 3}})
                != IslandEvent(IslandEvent::Focus{FocusEvent::Started{2, 3}}));
    }
};

QTEST_GUILESS_MAIN(TestEventBus)
#include "tst_EventBus.moc"
