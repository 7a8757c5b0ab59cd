#include "PrivatePulseServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

PrivatePulseServer::PrivatePulseServer(Socket socket)
    : m_socket(socket)
{
}

PrivatePulseServer::~PrivatePulseServer()
{
    stop();
}

bool PrivatePulseServer::isInstalled()
{
    return !QStandardPaths::findExecutable(u"pulseaudio"_s).isEmpty();
}

QProcessEnvironment PrivatePulseServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, m_dir.path());
    env.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(u"config"_s));
    env.insert(u"PULSE_STATE_PATH"_s, m_dir.filePath(u"state"_s));
    if (m_socket == Socket::Fallback) {
        env.remove(u"XDG_RUNTIME_DIR"_s);
        env.remove(u"PULSE_RUNTIME_PATH"_s);
        env.remove(u"PULSE_SERVER"_s);
        return env;
    }
    env.insert(u"XDG_RUNTIME_DIR"_s, m_dir.path());
    env.insert(u"PULSE_RUNTIME_PATH"_s, m_dir.filePath(u"runtime"_s));
    env.insert(u"PULSE_SERVER"_s, u"unix:"_s + socketPath());
    return env;
}

bool PrivatePulseServer::start()
{
    QFile config(m_dir.filePath(u"orvo-test.pa"_s));
    if (!m_dir.isValid() || !config.open(QIODevice::WriteOnly))
        return false;
    const QByteArray script = QByteArray(
        "load-module module-null-sink sink_name=alpha sink_properties=device.description=Alpha\n"
        "load-module module-null-sink sink_name=beta sink_properties=device.description=Beta\n"
        "set-default-sink alpha\n"
        "load-module module-native-protocol-unix auth-anonymous=1")
        + (m_socket == Socket::Private ? " socket=" + socketPath().toUtf8() : QByteArray()) + '\n';
    config.write(script);
    config.close();
    m_server.setProcessEnvironment(environment());
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(u"pulseaudio"_s, {u"-n"_s, u"-F"_s, config.fileName(), u"--daemonize=no"_s,
                                      u"--exit-idle-time=-1"_s, u"--use-pid-file=no"_s, u"--log-level=error"_s,
                                      u"--log-target=stderr"_s});
    if (!m_server.waitForStarted(10000))
        return false;
    if (m_socket == Socket::Fallback)
        return QTest::qWaitFor([this] { return !pactl({u"info"_s}).isEmpty(); }, 10000);
    return QTest::qWaitFor([this] { return QFile::exists(socketPath()); }, 10000);
}

void PrivatePulseServer::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(10000)) {
        m_server.kill();
        m_server.waitForFinished(10000);
    }
    QFile::remove(socketPath());
    // The server's fallback folder under /tmp outlives it.
    const QDir links(m_dir.filePath(u"config/pulse"_s));
    for (const QFileInfo &link : links.entryInfoList({u"*-runtime"_s}, QDir::System | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (link.isSymLink() && link.symLinkTarget().startsWith(u"/tmp/pulse-"_s))
            QDir(link.symLinkTarget()).removeRecursively();
        QFile::remove(link.filePath());
    }
}

void PrivatePulseServer::use() const
{
    qputenv("HOME", m_dir.path().toUtf8());
    if (m_socket == Socket::Fallback) {
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(u"config"_s).toUtf8());
        qunsetenv("PULSE_SERVER");
        qunsetenv("PULSE_RUNTIME_PATH");
        qunsetenv("XDG_RUNTIME_DIR");
        return;
    }
    qputenv("PULSE_SERVER", QString(u"unix:"_s + socketPath()).toUtf8());
}

QByteArray PrivatePulseServer::pactl(const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(u"pactl"_s, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return process.readAllStandardOutput();
}

QStringList PrivatePulseServer::sinkInputNames() const
{
    QStringList names;
    static const QRegularExpression name(uR"re(application\.name = "([^"]*)")re"_s);
    auto it = name.globalMatch(QString::fromUtf8(pactl({u"list"_s, u"sink-inputs"_s})));
    while (it.hasNext())
        names.append(it.next().captured(1));
    return names;
}
