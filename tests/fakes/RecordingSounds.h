#pragma once

#include "platform/SystemSounds.h"

#include <QStringList>

// Records what would have been played; installs itself for its lifetime.
class RecordingSounds final : public SystemSounds
{
public:
    RecordingSounds() { SystemSounds::setShared(this); }
    ~RecordingSounds() override { SystemSounds::setShared(nullptr); }

    void play(const QString &name) override { played.append(name); }
    void beep() override { ++beeps; }

    QStringList played;
    int beeps = 0;
};
