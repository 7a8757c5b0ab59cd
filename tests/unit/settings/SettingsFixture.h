#pragma once

#include "services/Services.h"
#include "shared/AppSettings.h"
#include "shared/UserDefaults.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

// A permissions centre that only counts its refreshes.
class CountingPermissions : public PermissionsCenter
{
public:
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

// Settings on a temporary store and a services container on them, as a
// fresh process would find them; `restart()` builds both again on the same
// store, as after a restart of the program.
class SettingsFixture
{
public:
    SettingsFixture() { restart(); }

    // The settings' surroundings inside `root`: home, autostart folder, and
    // the program's path.
    static AppSettings::Environment environmentIn(const QTemporaryDir &root, bool slackInstalled)
    {
        AppSettings::Environment environment;
        environment.homePath = root.filePath(QStringLiteral("home"));
        environment.slackInstalled = [slackInstalled] { return slackInstalled; };
        environment.autostartDirectory = root.filePath(QStringLiteral("config/autostart"));
        environment.program = QStringLiteral("/opt/orvo/orvo");
        return environment;
    }

    void restart()
    {
        services.reset();
        settings.reset();
        defaults.reset();
        defaults.emplace(root.filePath(QStringLiteral("config/Orvo")));
        settings = std::make_unique<AppSettings>(*defaults, environmentIn(root, false));
        Services::Parts parts;
        auto counting = std::make_unique<CountingPermissions>();
        permissions = counting.get();
        parts.permissions = std::move(counting);
        services = std::make_unique<Services>(*settings, std::move(parts));
    }

    QTemporaryDir root;
    std::optional<UserDefaults> defaults;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<Services> services;
    CountingPermissions *permissions = nullptr;
};
