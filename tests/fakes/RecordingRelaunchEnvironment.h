#pragma once

#include "settings/panes/RelaunchEnvironment.h"

#include <QList>
#include <QStringList>

// Records the processes a restart would start and the quits it asks for;
// `startSucceeds` says what starting answers, as QProcess::startDetached
// does (false when the program cannot be started).
class RecordingRelaunchEnvironment final : public RelaunchEnvironment
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        programs.append(program);
        startArguments.append(arguments);
        return startSucceeds;
    }
    void quit() override { ++quits; }

    bool startSucceeds = true;
    QStringList programs;
    QList<QStringList> startArguments;
    int quits = 0;
};
