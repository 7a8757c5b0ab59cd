#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

// A PulseAudio server of a test's own: a private runtime folder, two null
// sinks ("alpha", the default, and "beta") and an anonymous unix socket. It
// runs as root without system mode. `use()` points this process's libpulse
// clients at it.
//
// With `Socket::Fallback` neither the server nor the clients are told where
// the socket is and no runtime folder is set (no XDG_RUNTIME_DIR): the server
// puts it where libpulse falls back to, a folder under /tmp linked from
// <config>/pulse/<machine id>-runtime, and clients find it there themselves.
class PrivatePulseServer
{
public:
    enum class Socket { Private, Fallback };

    explicit PrivatePulseServer(Socket socket = Socket::Private);
    ~PrivatePulseServer();

    static bool isInstalled();
    bool start();
    void stop();
    // PULSE_SERVER and HOME of this process lead to the server (with
    // `Socket::Fallback`: HOME and XDG_CONFIG_HOME, with PULSE_SERVER,
    // PULSE_RUNTIME_PATH and XDG_RUNTIME_DIR unset).
    void use() const;

    qint64 processId() const { return m_server.processId(); }
    // The private socket (`Socket::Private` only).
    QString socketPath() const { return m_dir.filePath(QStringLiteral("native")); }
    QProcessEnvironment environment() const;
    // Runs pactl against the server; its standard output.
    QByteArray pactl(const QStringList &arguments) const;
    // The `application.name` of every stream playing on the server.
    QStringList sinkInputNames() const;

private:
    Socket m_socket;
    QTemporaryDir m_dir;
    QProcess m_server;
};
