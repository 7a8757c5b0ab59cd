#pragma once

#include "shared/AppSettings.h"
#include "shared/UserDefaults.h"

#include <QTemporaryDir>

#include <memory>

namespace detail {

// The folder a TestSettings lives in, made before the settings are.
struct TestSettingsFolder {
    explicit TestSettingsFolder(std::shared_ptr<QTemporaryDir> folder);

    std::shared_ptr<QTemporaryDir> root;
    UserDefaults store;
};

} // namespace detail

// The program's settings on a temporary folder of the test's own, as a fresh
// process finds them: the store in `config/Orvo`, the home folder in `home`
// (no Codex folder there), the autostart folder in `config/autostart`.
// Nothing reaches the user's files. It is an AppSettings: hand it wherever
// the program takes its settings.
class TestSettings : private detail::TestSettingsFolder, public AppSettings
{
public:
    struct Options {
        // What the first-run rules are told about Slack.
        bool slackInstalled = false;
        // The program the login item starts.
        QString program = QStringLiteral("orvo");
    };

    TestSettings();
    explicit TestSettings(Options options);

    // The settings of `earlier` read again from its folder, as at a new start
    // of the program (what `earlier` stored is written out first).
    static std::unique_ptr<TestSettings> reopened(std::unique_ptr<TestSettings> earlier);

    UserDefaults &defaults() { return store; }
    // The temporary folder, and a path inside it.
    QString path() const { return root->path(); }
    QString filePath(const QString &relative) const { return root->filePath(relative); }

    // What the settings were told about their surroundings.
    static Environment environmentIn(const QTemporaryDir &folder, const Options &options);

private:
    TestSettings(std::shared_ptr<QTemporaryDir> folder, Options options);

    Options m_options;
};
