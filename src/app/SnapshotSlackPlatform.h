#pragma once

#include "services/slack/SlackPlatform.h"

// The desktop as snapshot mode shows it to the Slack service: it finds no
// Slack of the machine's, so the captures draw Slack's own tile, not the
// icon of whatever Slack package the machine happens to have installed. The
// demo data still says Slack is installed and running.
class SnapshotSlackPlatform final : public SlackPlatform
{
public:
    std::optional<QString> location() const override { return std::nullopt; }
    bool isRunning() const override { return true; }
    void icon(const QString &, IconDone done) override { done({}); }
    void open(const QString &) override {}
    std::optional<QString> badge() const override { return std::nullopt; }
};
