#include "EventBus.h"

#include "shared/MainQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace {

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

EventBus::EventBus(QObject *parent)
    : QObject(parent)
{
    static const int registered = qRegisterMetaType<IslandEvent>();
    Q_UNUSED(registered);
}

EventBus &EventBus::shared()
{
    static EventBus *bus = [] {
        auto *created = new EventBus;
        // Owned by the main thread like every QObject of the program, even
        // when a worker posts the first event: its signal is emitted there.
        if (const QCoreApplication *app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *bus;
}

void EventBus::post(const IslandEvent &event)
{
    if (onMainThread()) {
        emit posted(event);
        return;
    }
    // A bus made by a test may be gone when the work runs: do nothing then.
    MainQueue::shared().post([bus = QPointer<EventBus>(this), event] {
        if (bus)
            emit bus->posted(event);
    });
}
