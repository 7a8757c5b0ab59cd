#pragma once

#include "shared/AppSettings.h"
#include "shared/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A home of the calendar tests' own: HOME and the XDG folders point into it
// (where the calendar server keeps its sources and the folder store looks
// for files), and the program's settings are kept there.
struct CalendarTestHome {
    QTemporaryDir dir;
    std::optional<UserDefaults> defaults;
    std::unique_ptr<AppSettings> settings;

    QString path() const { return dir.path(); }

    void enter()
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const QString folder = dir.filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            qputenv(name, QFile::encodeName(folder));
        }
        qputenv("GSETTINGS_BACKEND", "memory");
        defaults.emplace(dir.filePath(QStringLiteral("settings/Orvo")));
        AppSettings::Environment env;
        env.homePath = dir.path();
        env.slackInstalled = [] { return false; };
        env.autostartDirectory = dir.filePath(QStringLiteral("autostart"));
        env.program = QStringLiteral("orvo");
        settings = std::make_unique<AppSettings>(*defaults, env);
    }
};
