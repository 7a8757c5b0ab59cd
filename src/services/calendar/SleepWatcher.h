#pragma once

#include <QDBusConnection>
#include <QObject>

// Tells when the machine wakes from sleep: logind's PrepareForSleep(false) on
// the system bus (tests hand in another bus). Only the signal of the name
// org.freedesktop.login1 counts.
class SleepWatcher final : public QObject
{
    Q_OBJECT

public:
    explicit SleepWatcher(QDBusConnection bus, QObject *parent = nullptr);

signals:
    void woke();

private slots:
    void prepareForSleep(bool sleeping);
};
