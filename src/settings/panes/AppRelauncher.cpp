#include "AppRelauncher.h"

#include "shared/Log.h"
#include "shared/MainQueue.h"

#include <QCoreApplication>
#include <QProcess>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

AppRelauncher *installed = nullptr;

} // namespace

AppRelauncher::Environment AppRelauncher::Environment::system()
{
    Environment environment;
    environment.startDetached = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    environment.quit = [] { QCoreApplication::quit(); };
    environment.program = QCoreApplication::applicationFilePath();
    return environment;
}

AppRelauncher::AppRelauncher(Environment environment)
    : m_environment(std::move(environment))
{
}

QStringList AppRelauncher::shellArguments(const QString &program)
{
    return {u"-c"_s, u"sleep 0.8; exec \"$0\""_s, program};
}

void AppRelauncher::relaunch()
{
    // The shell is never waited for: it outlives this instance by design and
    // ends by becoming the new one.
    if (!m_environment.startDetached(u"/bin/sh"_s, shellArguments(m_environment.program)))
        qCDebug(lcSettings) << "relaunch shell did not start";
    auto quit = m_environment.quit;
    MainQueue::shared().schedule(100ms, [quit] { quit(); });
}

void AppRelauncher::quit()
{
    m_environment.quit();
}

AppRelauncher &AppRelauncher::shared()
{
    if (installed)
        return *installed;
    static AppRelauncher system(Environment::system());
    return system;
}

void AppRelauncher::setShared(AppRelauncher *relauncher)
{
    installed = relauncher;
}
