#pragma once

#include "shared/SlackProbe.h"

// Answers `installed` and counts how often it was asked.
class FixedSlackProbe final : public SlackProbe
{
public:
    explicit FixedSlackProbe(bool installed = true)
        : installed(installed)
    {
    }

    bool slackInstalled() override
    {
        ++asked;
        return installed;
    }

    bool installed;
    int asked = 0;
};
