#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

// A PulseAudio server of a test's own: a private runtime folder, two null
// sinks ("alpha", the default, and "beta") and an anonymous unix socket. It
// runs as root without system mode. `use()` points this process's libpulse
// clients at it.
class PrivatePulseServer
{
public:
    PrivatePulseServer();
    ~PrivatePulseServer();

    static bool isInstalled();
    bool start();
    void stop();
    // PULSE_SERVER and HOME of this process lead to the server.
    void use() const;

    qint64 processId() const { return m_server.processId(); }
    QString socketPath() const { return m_dir.filePath(QStringLiteral("native")); }
    QProcessEnvironment environment() const;
    // Runs pactl against the server; its standard output.
    QByteArray pactl(const QStringList &arguments) const;
    // The `application.name` of every stream playing on the server.
    QStringList sinkInputNames() const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
};
