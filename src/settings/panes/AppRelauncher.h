#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class RelaunchEnvironment;

// Restarts the program: a detached shell waits 0.8 s and starts the program
// again, while this instance quits 0.1 s after the call, so the new instance
// reads the settings afresh. Main thread only.
class AppRelauncher
{
public:
    // `program` is the program to start again.
    AppRelauncher(std::unique_ptr<RelaunchEnvironment> environment, QString program);
    ~AppRelauncher();

    // Starts the shell (a failure is ignored: the program still quits) and
    // schedules the quit 100 ms later on the main queue.
    void relaunch();
    // Quits without restarting.
    void quit();

    // The shell's arguments: the program is handed over as "$0", never
    // pasted into the script.
    static QStringList shellArguments(const QString &program);

    // The relauncher the settings panes use; the system one unless a test
    // installs its own (nullptr restores the system one). Process-wide
    // because it ends this one process: every pane that offers to restart or
    // quit reaches the same one.
    static AppRelauncher &shared();
    static void setShared(AppRelauncher *relauncher);

private:
    // Shared with the pending quit, which may outlive this relauncher.
    std::shared_ptr<RelaunchEnvironment> m_environment;
    QString m_program;
};
