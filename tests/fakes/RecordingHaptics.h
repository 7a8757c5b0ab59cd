#pragma once

#include "island/Haptics.h"

#include <QList>

// Records every pattern the island asks for. Installs itself as the shared
// performer for its lifetime.
class RecordingHaptics final : public Haptics
{
public:
    RecordingHaptics() { Haptics::setShared(this); }
    ~RecordingHaptics() override { Haptics::setShared(nullptr); }

    void perform(Pattern pattern) override { performed.append(pattern); }

    QList<Pattern> performed;
};
