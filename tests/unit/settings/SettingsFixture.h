#pragma once

#include "fakes/MemorySecretStore.h"
#include "fakes/TestSettings.h"
#include "services/Services.h"
#include "shared/Keychain.h"

#include <memory>

// A permissions centre that only counts its refreshes.
class CountingPermissions : public PermissionsCenter
{
public:
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

// Settings on a temporary store and a services container on them, as a
// fresh process would find them; `restart()` builds both again on the same
// store, as after a restart of the program. The Claude service keeps its
// secrets in `secrets`, never in the user's keychain.
class SettingsFixture
{
public:
    // The program's path the login item starts.
    static constexpr auto program = "/opt/orvo/orvo";

    explicit SettingsFixture(std::shared_ptr<MemorySecretStore> secretStore = std::make_shared<MemorySecretStore>())
        : secrets(std::move(secretStore))
        , settings(std::make_unique<TestSettings>(TestSettings::Options{.program = QString::fromLatin1(program)}))
    {
        makeServices();
    }

    void restart()
    {
        services.reset();
        settings = TestSettings::reopened(std::move(settings));
        makeServices();
    }

    void makeServices()
    {
        Services::Parts parts;
        auto counting = std::make_unique<CountingPermissions>();
        permissions = counting.get();
        parts.permissions = std::move(counting);
        ClaudeUsageService::Platform claude;
        claude.keychain = std::make_shared<Keychain>(secrets);
        parts.claude = std::make_unique<ClaudeUsageService>(*settings, std::move(claude));
        services = std::make_unique<Services>(*settings, std::move(parts));
    }

    std::shared_ptr<MemorySecretStore> secrets;
    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<Services> services;
    CountingPermissions *permissions = nullptr;
};
