#include "HelperChild.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLocalSocket>

#include <time.h>

namespace {

QString fakePath(HelperChild::Framework framework)
{
    switch (framework) {
    case HelperChild::Framework::Fake:
        return QStringLiteral(TAVRIC_FAKE_FULL);
    case HelperChild::Framework::FakeMinimal:
        return QStringLiteral(TAVRIC_FAKE_MINIMAL);
    case HelperChild::Framework::FakeNoRegister:
        return QStringLiteral(TAVRIC_FAKE_NO_REGISTER);
    case HelperChild::Framework::Mpris:
        return QStringLiteral(TAVRIC_FRAMEWORK_MPRIS);
    default:
        return {};
    }
}

bool copyInto(const QString &from, const QString &dir, const QString &name)
{
    return QFile::copy(from, dir + u'/' + name);
}

} // namespace

HelperChild::HelperChild(Framework framework, QObject *parent)
    : QObject(parent)
    , m_framework(framework)
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &HelperChild::readOutput);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        QLocalSocket *socket = m_server.nextPendingConnection();
        if (!socket)
            return;
        m_socket = socket;
        connect(socket, &QLocalSocket::readyRead, this, &HelperChild::readControl);
        QJsonObject first = m_initialState;
        first.insert(QStringLiteral("op"), QStringLiteral("state"));
        control(first);
    });
}

HelperChild::~HelperChild()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

qint64 HelperChild::monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool HelperChild::start(const QString &exportName)
{
    if (!m_dir.isValid())
        return false;
    const QString dir = m_dir.path();
    if (!copyInto(QStringLiteral(TAVRIC_LIBRARY), dir, QStringLiteral("libtavric.so"))
        || !copyInto(QStringLiteral(TAVRIC_NOTIFY_LIBRARY), dir, QStringLiteral("liborvonotify.so"))
        || !copyInto(QStringLiteral(TAVRIC_LAUNCHER), dir, QStringLiteral("mediaremote.pl")))
        return false;
    const QString framework = fakePath(m_framework);
    if (!framework.isEmpty() && !copyInto(framework, dir, QStringLiteral("libmediaremote.so")))
        return false;
    if (m_framework == Framework::NotALibrary) {
        QFile file(dir + QStringLiteral("/libmediaremote.so"));
        if (!file.open(QIODevice::WriteOnly) || file.write("not a library\n") < 0)
            return false;
    }
    QLocalServer::removeServer(dir + QStringLiteral("/control"));
    if (!m_server.listen(dir + QStringLiteral("/control")))
        return false;

    m_process.setProgram(QStringLiteral("/usr/bin/perl"));
    m_process.setArguments({dir + QStringLiteral("/mediaremote.pl"), dir + QStringLiteral("/libtavric.so"), exportName});
    if (m_outputClosed) {
        m_process.setArguments(QStringList{QStringLiteral("-c"), QStringLiteral("\"$@\" | true; echo \"${PIPESTATUS[0]}\" > \"$0\""),
                                           dir + QStringLiteral("/status"), m_process.program()}
                               + m_process.arguments());
        m_process.setProgram(QStringLiteral("/bin/bash"));
    }
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start();
    return m_process.waitForStarted(5000);
}

void HelperChild::setEnvironmentValue(const QString &name, const QString &value)
{
    QProcessEnvironment environment = m_process.processEnvironment().isEmpty() ? QProcessEnvironment::systemEnvironment()
                                                                               : m_process.processEnvironment();
    environment.insert(name, value);
    m_process.setProcessEnvironment(environment);
}

void HelperChild::control(const QJsonObject &message)
{
    if (!m_socket)
        return;
    m_socket->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    m_socket->flush();
}

void HelperChild::write(const QByteArray &bytes)
{
    m_process.write(bytes);
}

void HelperChild::closeInput()
{
    m_process.closeWriteChannel();
}

int HelperChild::outputlessExitStatus() const
{
    QFile file(m_dir.path() + QStringLiteral("/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int status = file.readAll().trimmed().toInt(&ok);
    return ok ? status : -1;
}

QList<QJsonObject> HelperChild::events(const QString &name) const
{
    QList<QJsonObject> matching;
    for (const QJsonObject &event : m_events) {
        if (event.value(QStringLiteral("event")).toString() == name)
            matching.append(event);
    }
    return matching;
}

void HelperChild::readOutput()
{
    m_outBuffer += m_process.readAllStandardOutput();
    const qint64 now = monotonicNs();
    qsizetype end;
    while ((end = m_outBuffer.indexOf('\n')) >= 0) {
        Line line;
        if (m_keepLines) {
            line.raw = m_outBuffer.left(end);
            line.json = QJsonDocument::fromJson(line.raw).object();
        }
        line.ns = now;
        m_outBuffer.remove(0, end + 1);
        ++m_lineCount;
        if (m_keepLines)
            m_lines.append(line);
        emit lineArrived();
    }
}

void HelperChild::readControl()
{
    if (!m_socket)
        return;
    m_controlBuffer += m_socket->readAll();
    qsizetype end;
    while ((end = m_controlBuffer.indexOf('\n')) >= 0) {
        m_events.append(QJsonDocument::fromJson(m_controlBuffer.left(end)).object());
        m_controlBuffer.remove(0, end + 1);
    }
}

bool HelperChild::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    tick.start();
    loop.exec();
    return done();
}

bool HelperChild::waitForLines(qsizetype count, int timeoutMs)
{
    return waitFor([&] { return m_lineCount >= count; }, timeoutMs);
}

bool HelperChild::waitForEvent(const QString &name, qsizetype count, int timeoutMs)
{
    return waitFor([&] { return events(name).size() >= count; }, timeoutMs);
}

bool HelperChild::waitForExit(int timeoutMs)
{
    return waitFor([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
}

void HelperChild::settle(int ms)
{
    waitFor([] { return false; }, ms);
}
