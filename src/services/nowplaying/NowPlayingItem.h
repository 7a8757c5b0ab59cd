#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QtQmlIntegration>

// One playing (or paused) track.
struct NowPlayingItem
{
    Q_GADGET
    QML_VALUE_TYPE(nowPlayingItem)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString artist MEMBER artist)
    Q_PROPERTY(QString album MEMBER album)
    Q_PROPERTY(double duration MEMBER duration)
    Q_PROPERTY(double elapsed MEMBER elapsed)
    Q_PROPERTY(QDateTime timestamp MEMBER timestamp)
    Q_PROPERTY(double rate MEMBER rate)
    Q_PROPERTY(bool isPlaying MEMBER isPlaying)
    Q_PROPERTY(QString bundleID MEMBER bundleID)
    Q_PROPERTY(QString appName MEMBER appName)
    Q_PROPERTY(Source source MEMBER source)

public:
    // Which backend produced the item.
    enum class Source { MediaRemote, ScriptingMusic, ScriptingSpotify, Demo };
    Q_ENUM(Source)

    QString title;
    // Empty when unknown.
    QString artist;
    QString album;
    // Seconds; 0 when unknown.
    double duration = 0;
    // Position in seconds at `timestamp`.
    double elapsed = 0;
    QDateTime timestamp;
    // Always above 0.
    double rate = 1;
    bool isPlaying = false;
    // Identifier of the playing application; empty when unknown.
    QString bundleID;
    // Its display name; empty when unknown.
    QString appName;
    Source source = Source::MediaRemote;

    bool operator==(const NowPlayingItem &) const = default;
};

Q_DECLARE_METATYPE(NowPlayingItem)
