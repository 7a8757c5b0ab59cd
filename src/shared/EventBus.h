#pragma once

#include "shared/IslandEvent.h"

#include <QObject>

// The process-wide channel on which services announce island events.
//
// `post` may be called from any thread. On the main thread it emits `posted`
// at once: directly connected subscribers run before `post` returns. From any
// other thread the event goes through MainQueue::shared() and is emitted on a
// later turn of the main thread; events posted from one thread are emitted in
// posting order. The bus keeps no history: an event emitted while nobody is
// connected is gone.
//
// The island model subscribes with Qt::QueuedConnection, so it handles each
// event on a later turn of the main loop than the emission.
class EventBus final : public QObject
{
    Q_OBJECT

public:
    // Tests may make their own bus; the program uses shared().
    explicit EventBus(QObject *parent = nullptr);

    // Created on first use (from any thread), never released.
    static EventBus &shared();

    void post(const IslandEvent &event);

signals:
    void posted(const IslandEvent &event);
};
