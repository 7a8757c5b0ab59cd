#pragma once

#include "shared/SlackProbe.h"

// Looks for Slack's desktop entries (Debian package, Flatpak, Snap) where
// the desktop lists its applications.
class DesktopSlackProbe final : public SlackProbe
{
public:
    bool slackInstalled() override;
};
