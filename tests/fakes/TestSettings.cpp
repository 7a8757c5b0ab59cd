#include "TestSettings.h"

#include "fakes/FixedSlackProbe.h"

namespace detail {

TestSettingsFolder::TestSettingsFolder(std::shared_ptr<QTemporaryDir> folder)
    : root(std::move(folder))
    , store(root->filePath(QStringLiteral("config/Orvo")))
{
}

} // namespace detail

TestSettings::TestSettings()
    : TestSettings(Options{})
{
}

TestSettings::TestSettings(Options options)
    : TestSettings(std::make_shared<QTemporaryDir>(), std::move(options))
{
}

TestSettings::TestSettings(std::shared_ptr<QTemporaryDir> folder, Options options)
    : TestSettingsFolder(std::move(folder))
    , AppSettings(store, environmentIn(*root, options))
    , m_options(std::move(options))
{
}

std::unique_ptr<TestSettings> TestSettings::reopened(std::unique_ptr<TestSettings> earlier)
{
    const std::shared_ptr<QTemporaryDir> folder = earlier->root;
    const Options options = earlier->m_options;
    earlier.reset();
    return std::unique_ptr<TestSettings>(new TestSettings(folder, options));
}

AppSettings::Environment TestSettings::environmentIn(const QTemporaryDir &folder, const Options &options)
{
    Environment environment;
    environment.homePath = folder.filePath(QStringLiteral("home"));
    environment.slackProbe = std::make_shared<FixedSlackProbe>(options.slackInstalled);
    environment.autostartDirectory = folder.filePath(QStringLiteral("config/autostart"));
    environment.program = options.program;
    return environment;
}
