#pragma once

#include <QString>
#include <QStringList>

// What a restart asks of the process and the desktop. The system one is
// `SystemRelaunchEnvironment`; tests record instead
// (tests/fakes/RecordingRelaunchEnvironment).
class RelaunchEnvironment
{
public:
    virtual ~RelaunchEnvironment() = default;

    // Starts a process that outlives the program; false when it cannot.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    // Ends the program normally.
    virtual void quit() = 0;
};
