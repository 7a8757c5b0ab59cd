#pragma once

// Whether Slack is installed, as the first-run page rules ask it. Desktop
// entries are the platform's to read, so the real probe
// (`DesktopSlackProbe`) lives there; tests give a fixed answer
// (tests/fakes/FixedSlackProbe).
class SlackProbe
{
public:
    virtual ~SlackProbe() = default;

    virtual bool slackInstalled() = 0;
};
