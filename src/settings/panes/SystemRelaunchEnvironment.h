#pragma once

#include "settings/panes/RelaunchEnvironment.h"

// Starts detached processes with QProcess and quits the application's event
// loop.
class SystemRelaunchEnvironment final : public RelaunchEnvironment
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
    void quit() override;
};
