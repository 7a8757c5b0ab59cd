#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include "MprisMetadata.h"

class ArtworkLoader;

// One MPRIS player on the session bus (a name org.mpris.MediaPlayer2.*): its
// identity, desktop entry, status, metadata and artwork, kept up to date from
// PropertiesChanged and Seeked.
class MprisPlayer : public QObject
{
    Q_OBJECT

public:
    enum Change {
        InfoChanged = 0x1,
        PlayingChanged = 0x2,
        TrackChanged = 0x4,
        ClientChanged = 0x8,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    MprisPlayer(const QDBusConnection &bus, const QString &service, QObject *parent = nullptr);

    QString service() const { return m_service; }
    QString identity() const { return m_identity; }
    QString desktopEntry() const { return m_desktopEntry; }
    QString playbackStatus() const { return m_status; }
    bool isPlaying() const { return m_status == u"Playing"; }
    double rate() const { return m_rate; }
    const QVariantMap &metadata() const { return m_metadata; }
    QByteArray artwork() const { return m_artwork; }
    // Grows on every change of this player; the most recently changed player
    // has the highest value among all players.
    quint64 lastChange() const { return m_lastChange; }

    // The metadata's values in the shape the framework hands out.
    QString title() const { return m_track.title; }
    QString artist() const { return m_track.artist; } // every artist, joined with ", "
    QString album() const { return m_track.album; }
    double lengthSeconds() const; // negative when unknown
    QString trackId() const { return m_track.trackId; }

    // Both property sets have been asked for once (answered or not).
    bool isInitialised() const { return m_pendingFetches == 0; }

    // The position to report, from a fresh read of Position (none when the
    // read failed). By MPRIS, Seeked carries the new position, but players
    // update Position later: audacious about 200 ms after Seeked, Elisa
    // about 400 ms after and never while paused. So after a Seeked, its
    // position (moved on by the time played since) counts until a read
    // agrees with it, the track changes, or 5 s have been played.
    std::optional<qint64> positionFrom(std::optional<qint64> readMicro);

    void callMethod(const QString &method);
    void setPosition(double seconds);

signals:
    void changed(MprisPlayer::Changes changes);
    void initialised();

private slots:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
    void onSeeked(qlonglong position);

private:
    void fetchAll(const QString &interface);
    void apply(const QString &interface, const QVariantMap &properties);
    void setArtUrl(const QUrl &url);
    // The seek's position now, and the time played since it.
    qint64 seekedNow() const;
    void rebaseSeek();

    QDBusConnection m_bus;
    QString m_service;
    QString m_identity;
    QString m_desktopEntry;
    QString m_status;
    double m_rate = 1.0;
    QVariantMap m_metadata;
    MprisMetadata::Track m_track;
    QUrl m_artUrl;
    QByteArray m_artwork;
    quint64 m_lastChange = 0;
    int m_pendingFetches = 0;
    std::optional<qint64> m_seekedMicro; // where the last Seeked put the track, as of m_seekClock's start
    QElapsedTimer m_seekClock;
    qint64 m_playedSinceSeekMs = 0; // before m_seekClock's start
    ArtworkLoader *m_loader;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MprisPlayer::Changes)

// The path and interfaces of every MPRIS player.
namespace Mpris {
inline constexpr QLatin1StringView path("/org/mpris/MediaPlayer2");
inline constexpr QLatin1StringView rootInterface("org.mpris.MediaPlayer2");
inline constexpr QLatin1StringView playerInterface("org.mpris.MediaPlayer2.Player");
inline constexpr QLatin1StringView propertiesInterface("org.freedesktop.DBus.Properties");
inline constexpr QLatin1StringView servicePrefix("org.mpris.MediaPlayer2.");
quint64 nextChangeStamp();
} // namespace Mpris
