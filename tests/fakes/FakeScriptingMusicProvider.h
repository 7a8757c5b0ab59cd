#pragma once

#include "services/nowplaying/ScriptingMusicProvider.h"

#include <QStringList>

// A scripting backend without players: answers what the test sets, on the
// spot, and records the commands.
class FakeScriptingMusicProvider final : public ScriptingMusicProvider
{
public:
    FakeScriptingMusicProvider()
        : ScriptingMusicProvider(QDBusConnection(QString()))
    {
    }

    void fetch(std::function<void(std::optional<Snapshot>)> done) override
    {
        ++fetches;
        done(answer);
    }
    void send(Command command, App app, double seconds) override
    {
        static const char *const names[] = {"playPause", "nextTrack", "previousTrack", "seek"};
        QString line = QString::fromLatin1(names[int(command)]) + (app == App::Spotify ? QStringLiteral(" spotify") : QStringLiteral(" music"));
        if (command == Command::Seek)
            line += u' ' + QString::number(seconds, 'f', 2);
        sent.append(line);
    }

    std::optional<Snapshot> answer;
    int fetches = 0;
    QStringList sent;
};
