#include "DBusMockProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace {

bool registered(const QString &name)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name);
}

bool waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(10'000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

DBusMockProcess::DBusMockProcess(QString templateName, QString busName, QString parameters)
    : m_template(std::move(templateName))
    , m_busName(std::move(busName))
    , m_parameters(std::move(parameters))
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
}

DBusMockProcess::~DBusMockProcess()
{
    stop();
}

bool DBusMockProcess::start()
{
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                          QStringLiteral("--template"), m_template};
    if (!m_parameters.isEmpty())
        arguments << QStringLiteral("--parameters") << m_parameters;
    // The distribution's interpreter, which has python3-dbusmock.
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process.waitForStarted(10'000))
        return false;
    return waitFor([this] { return registered(m_busName); });
}

void DBusMockProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10'000)) {
        m_process.kill();
        m_process.waitForFinished(10'000);
    }
    waitFor([this] { return !registered(m_busName); });
}

QDBusMessage DBusMockProcess::call(const QString &path, const QString &interface, const QString &method,
                                   const QVariantList &arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_busName, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10'000);
}

QDBusMessage DBusMockProcess::setProperty(const QString &path, const QString &interface, const QString &name,
                                          const QVariant &value) const
{
    return call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                {interface, name, QVariant::fromValue(QDBusVariant(value))});
}
