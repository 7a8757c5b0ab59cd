#include "Log.h"

#include <QByteArray>
#include <QString>

#include <syslog.h>

Q_LOGGING_CATEGORY(lcApp, "orvo.app")
Q_LOGGING_CATEGORY(lcSettings, "orvo.settings")
Q_LOGGING_CATEGORY(lcServices, "orvo.services")
Q_LOGGING_CATEGORY(lcIsland, "orvo.island")
Q_LOGGING_CATEGORY(lcDesign, "orvo.design")
Q_LOGGING_CATEGORY(lcNetwork, "orvo.network")
Q_LOGGING_CATEGORY(lcKeychain, "orvo.keychain")
Q_LOGGING_CATEGORY(lcNotifier, "orvo.notifier")
Q_LOGGING_CATEGORY(lcPlatform, "orvo.platform")

namespace {

QtMessageHandler previousHandler = nullptr;

int syslogPriority(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return LOG_DEBUG;
    case QtInfoMsg:
        return LOG_INFO;
    case QtWarningMsg:
        return LOG_WARNING;
    case QtCriticalMsg:
        return LOG_ERR;
    case QtFatalMsg:
        return LOG_CRIT;
    }
    return LOG_NOTICE;
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString line = Log::systemLogLine(message);
    syslog(syslogPriority(type), "%s", line.toUtf8().constData());
    // The terminal shows the same line as the system log.
    if (previousHandler)
        previousHandler(type, context, line);
}

} // namespace

namespace Log {

QString systemLogLine(const QString &message)
{
    return QString::fromUtf16(prefix) + message;
}

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    openlog("orvo", LOG_PID, LOG_USER);
    previousHandler = qInstallMessageHandler(handleMessage);
}

} // namespace Log
