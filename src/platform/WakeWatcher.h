#pragma once

#include <QDBusConnection>
#include <QObject>

// Tells when the machine wakes from sleep: logind's PrepareForSleep(false)
// on the system bus. Tests hand in another bus with their own logind.
class WakeWatcher : public QObject
{
    Q_OBJECT

public:
    explicit WakeWatcher(const QDBusConnection &bus = QDBusConnection::systemBus(), QObject *parent = nullptr);

signals:
    void woke();

private slots:
    void onPrepareForSleep(bool sleeping);
};
