#include "MainQueue.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>

QtMainQueue::QtMainQueue(QObject *parent)
    : QObject(parent)
{
}

QtMainQueue::~QtMainQueue()
{
    qDeleteAll(m_timers);
}

void QtMainQueue::post(Work work)
{
    QObject *context = QCoreApplication::instance();
    if (!context)
        context = this;
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

MainQueue::Handle QtMainQueue::schedule(std::chrono::milliseconds delay, Work work)
{
    const Handle handle = ++m_next;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(delay >= std::chrono::seconds(2) ? Qt::CoarseTimer : Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, handle, work = std::move(work)] {
        if (QTimer *done = m_timers.take(handle))
            done->deleteLater();
        work();
    });
    m_timers.insert(handle, timer);
    timer->start(delay);
    return handle;
}

void QtMainQueue::cancel(Handle handle)
{
    if (QTimer *timer = m_timers.take(handle)) {
        timer->stop();
        timer->deleteLater();
    }
}

namespace {
std::atomic<MainQueue *> installed{nullptr};
} // namespace

MainQueue &MainQueue::shared()
{
    if (MainQueue *queue = installed.load(std::memory_order_acquire))
        return *queue;
    static QtMainQueue qtQueue;
    return qtQueue;
}

void MainQueue::setShared(MainQueue *queue)
{
    installed.store(queue, std::memory_order_release);
}
