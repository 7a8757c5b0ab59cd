#pragma once

#include <QDBusConnection>
#include <QObject>

// Tells when the machine wakes from sleep: logind's PrepareForSleep(false) on
// the system bus. Tests put a fake logind on another bus (setBus before the
// watcher is made).
class SleepWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SleepWatcher(QObject *parent = nullptr);

    // The bus later watchers listen on; the system bus unless set.
    static void setBus(const QDBusConnection &bus);
    static QDBusConnection bus();

signals:
    void woke();

private slots:
    void prepareForSleep(bool sleeping);
};
