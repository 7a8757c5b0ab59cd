#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>

class QLockFile;

// One Orvo per user and display: the first process owns the session-bus name
// com.orvo.island and a lock file for its display in the user's runtime
// folder; a later one hands its URLs (or, with none, a reopen) to it and ends.
// A later process never runs as a second island: not when the first answers
// slowly or not at all, not without a session bus (the lock file still
// tells). The hand-over needs the bus only, no display. Only callers running
// as our own user are listened to.
class SingleInstance : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.orvo.island.Application")
public:
    static constexpr auto serviceName = "com.orvo.island";
    static constexpr auto objectPath = "/com/orvo/island";

    enum class Role {
        Primary,   // we are the one Orvo of this display: run
        Forwarded, // the running Orvo took our request: exit
        Refused,   // another Orvo runs but did not take the request: exit
    };

    // How long a later process waits for the running one to take its URLs
    // (it may be busy starting).
    static constexpr std::chrono::milliseconds answerTimeout{25000};

    // `lockDirectory` holds the lock files (the user's runtime folder);
    // `display` names the display the lock is for.
    explicit SingleInstance(QString lockDirectory = defaultLockDirectory(),
                            QString display = QString::fromLocal8Bit(qgetenv("DISPLAY")), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Claims the name on `bus` and the display's lock, or hands `urls` to the
    // running Orvo.
    Role claim(const QStringList &urls, const QDBusConnection &bus = QDBusConnection::sessionBus(),
               std::chrono::milliseconds timeout = answerTimeout);
    // Only hands `urls` over (a launch that cannot draw): Forwarded or Refused.
    Role handOver(const QStringList &urls, const QDBusConnection &bus = QDBusConnection::sessionBus(),
                  std::chrono::milliseconds timeout = answerTimeout);

    static QString defaultLockDirectory();
    QString lockPath() const;

    // The URL arguments of a command line (own schemes only, in order).
    static QStringList urlArguments(const QStringList &arguments);

public slots:
    // Bus methods, called by later processes.
    void Open(const QStringList &urls);
    void Reopen();

signals:
    void urlsReceived(const QStringList &urls);
    void reopenRequested();

private:
    bool callerIsUs() const;
    bool lock();

    QDBusConnection m_bus;
    QString m_lockDirectory;
    QString m_display;
    std::unique_ptr<QLockFile> m_lock;
    bool m_registered = false;
};
