#include "SystemRelaunchEnvironment.h"

#include <QCoreApplication>
#include <QProcess>

bool SystemRelaunchEnvironment::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

void SystemRelaunchEnvironment::quit()
{
    QCoreApplication::quit();
}
