#include "AppRelauncher.h"

#include "settings/panes/SystemRelaunchEnvironment.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

AppRelauncher *installed = nullptr;

} // namespace

AppRelauncher::AppRelauncher(std::unique_ptr<RelaunchEnvironment> environment, QString program)
    : m_environment(std::move(environment))
    , m_program(std::move(program))
{
}

AppRelauncher::~AppRelauncher() = default;

QStringList AppRelauncher::shellArguments(const QString &program)
{
    return {u"-c"_s, u"sleep 0.8; exec \"$0\""_s, program};
}

void AppRelauncher::relaunch()
{
    // The shell is never waited for: it outlives this instance by design and
    // ends by becoming the new one.
    if (!m_environment->startDetached(u"/bin/sh"_s, shellArguments(m_program)))
        qCDebug(lcSettings) << "relaunch shell did not start";
    MainQueue::shared().schedule(100ms, [environment = m_environment] { environment->quit(); });
}

void AppRelauncher::quit()
{
    m_environment->quit();
}

AppRelauncher &AppRelauncher::shared()
{
    if (installed)
        return *installed;
    static AppRelauncher system(std::make_unique<SystemRelaunchEnvironment>(), QCoreApplication::applicationFilePath());
    return system;
}

void AppRelauncher::setShared(AppRelauncher *relauncher)
{
    installed = relauncher;
}
