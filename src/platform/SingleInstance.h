#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

// One Orvo per session: the first process owns the session-bus name
// com.orvo.island; a later one hands its URLs (or, with none, a reopen) to it
// and ends. Only callers running as our own user are listened to.
class SingleInstance : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.orvo.island.Application")
public:
    static constexpr auto serviceName = "com.orvo.island";
    static constexpr auto objectPath = "/com/orvo/island";

    enum class Role {
        Primary,   // we own the name and receive
        Forwarded, // another process owns it and took our request: exit
        Alone,     // no session bus (or it refused us): run without the guarantee
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Claims the name on `bus`, or hands `urls` to its owner.
    Role claim(const QStringList &urls, const QDBusConnection &bus = QDBusConnection::sessionBus());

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

    QDBusConnection m_bus;
    bool m_registered = false;
};
