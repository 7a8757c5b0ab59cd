#pragma once

#include "fakes/TestSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// A home of the calendar tests' own: HOME and the XDG folders point into it
// (where the calendar server keeps its sources and the folder store looks
// for files); the program's settings are on a folder of their own.
struct CalendarTestHome {
    QTemporaryDir dir;
    std::unique_ptr<TestSettings> settings;

    QString path() const { return dir.path(); }

    void enter()
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const QString folder = dir.filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            qputenv(name, QFile::encodeName(folder));
        }
        qputenv("GSETTINGS_BACKEND", "memory");
        settings = std::make_unique<TestSettings>();
    }
};
