#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class FakeMprisPlayerInterface;

// An MPRIS player for tests, on a connection of its own to the session bus,
// under org.mpris.MediaPlayer2.<name>. It behaves like a small real player
// (play, pause, next track, set position) and records every call it gets.
class FakeMprisPlayer : public QObject
{
    Q_OBJECT

public:
    FakeMprisPlayer(const QString &name, const QString &identity, const QString &desktopEntry, QObject *parent = nullptr);
    ~FakeMprisPlayer() override;

    bool isRegistered() const { return m_registered; }
    QString service() const { return m_service; }
    // How often a client read PlaybackStatus (a Get or a GetAll).
    int statusReads() const { return m_statusReads; }
    void countStatusRead() { ++m_statusReads; }
    QStringList calls() const { return m_calls; }

    QString identity() const { return m_identity; }
    QString desktopEntry() const { return m_desktopEntry; }
    QString status() const { return m_status; }
    QVariantMap metadata() const { return m_metadata; }
    qlonglong position() const { return m_position; }

    // When Position follows a move, against Seeked.
    enum class SeekOrder {
        // Position first, then Seeked (mpv with mpv-mpris).
        PositionThenSeeked,
        // Seeked first; Position only later (audacious: about 200 ms after
        // Seeked, 5 of 6 seeks measured with dbus-monitor). Here "later" is
        // when the test calls catchUpPosition().
        SeekedThenPosition,
        // As SeekedThenPosition, and never while paused (Elisa: about 400 ms
        // after Seeked, and only once it plays): catchUpPosition() does
        // nothing while paused; playing again applies it.
        SeekedThenPositionWhilePlaying,
    };
    void setSeekOrder(SeekOrder order) { m_seekOrder = order; }
    // Applies a position announced by Seeked but not yet in Position.
    void catchUpPosition();
    bool positionBehind() const { return m_latePosition.has_value(); }
    // A move made in the player itself (its own slider), announced as the
    // seek order says.
    void seekTo(qlonglong micro);
    double rate() const { return m_rate; }

    // Changes announced with PropertiesChanged, as players do.
    void setStatus(const QString &status);
    void setMetadata(const QVariantMap &metadata);
    void setPosition(qlonglong micro) { m_position = micro; } // not announced, as in MPRIS

    // Called by the adaptors.
    void record(const QString &call) { m_calls.append(call); }
    void next();
    void seekBy(qlonglong offset);
    void setPositionFor(const QDBusObjectPath &track, qlonglong micro);

    static QVariantMap track(const QString &id, const QString &title, const QStringList &artists, const QString &album,
                             qlonglong lengthMicro, const QString &artUrl = {});
    // An untagged file as vlc 3.0 announces it: no xesam:title (nor artist
    // or album), only its address and length; `url` empty leaves the
    // address out too (a stream that names no file).
    static QVariantMap untitledTrack(const QString &id, const QString &url, qlonglong lengthMicro);

private:
    void announce(const QString &interface, const QVariantMap &changed);

    QDBusConnection m_bus;
    QString m_service;
    bool m_registered = false;
    int m_statusReads = 0;
    QStringList m_calls;
    QString m_identity;
    QString m_desktopEntry;
    QString m_status = QStringLiteral("Stopped");
    QVariantMap m_metadata;
    qlonglong m_position = 0;
    double m_rate = 1.0;
    SeekOrder m_seekOrder = SeekOrder::PositionThenSeeked;
    std::optional<qlonglong> m_latePosition;
    FakeMprisPlayerInterface *m_player = nullptr;
};

class FakeMprisRoot : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ no)
    Q_PROPERTY(bool HasTrackList READ no)

public:
    explicit FakeMprisRoot(FakeMprisPlayer *player);
    QString identity() const { return m_player->identity(); }
    QString desktopEntry() const { return m_player->desktopEntry(); }
    bool no() const { return false; }

public slots:
    void Raise() { m_player->record(QStringLiteral("Raise")); }
    void Quit() { m_player->record(QStringLiteral("Quit")); }

private:
    FakeMprisPlayer *m_player;
};

class FakeMprisPlayerInterface : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(bool CanControl READ yes)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanGoNext READ yes)
    Q_PROPERTY(bool CanGoPrevious READ yes)
    Q_PROPERTY(bool CanSeek READ yes)

public:
    explicit FakeMprisPlayerInterface(FakeMprisPlayer *player);
    QString playbackStatus() const
    {
        m_player->countStatusRead();
        return m_player->status();
    }
    QVariantMap metadata() const { return m_player->metadata(); }
    qlonglong position() const { return m_player->position(); }
    double rate() const { return m_player->rate(); }
    bool yes() const { return true; }

public slots:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath &track, qlonglong position);

signals:
    void Seeked(qlonglong position);

public:
    void announceSeek(qlonglong position) { emit Seeked(position); }

private:
    FakeMprisPlayer *m_player;
};
