#pragma once

#include "services/nowplaying/NowPlayingService.h"
#include "shared/MainQueue.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration>

#include <optional>

// What the music page shows and does, headless: the item's texts and
// tooltips, the progress row extrapolated from the item once a second while
// the page is on screen, the drag of the progress bar (seek on its end), and
// the transport commands, all plain calls to the now-playing service.
class MusicPagePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NowPlayingService *nowPlaying READ nowPlaying WRITE setNowPlaying NOTIFY nowPlayingChanged)
    Q_PROPERTY(int seekInterval READ seekInterval WRITE setSeekInterval NOTIFY seekIntervalChanged)
    // Ticks only while true (the page is shown).
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

    Q_PROPERTY(bool hasItem READ hasItem NOTIFY itemChanged)
    Q_PROPERTY(QString title READ title NOTIFY itemChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY itemChanged)
    Q_PROPERTY(QString textKey READ textKey NOTIFY itemChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY itemChanged)
    Q_PROPERTY(QString playPauseSymbol READ playPauseSymbol NOTIFY itemChanged)
    Q_PROPERTY(QString playPauseHelp READ playPauseHelp NOTIFY itemChanged)
    Q_PROPERTY(QString artworkHelp READ artworkHelp NOTIFY itemChanged)
    Q_PROPERTY(QString skipBackSymbol READ skipBackSymbol NOTIFY seekIntervalChanged)
    Q_PROPERTY(QString skipForwardSymbol READ skipForwardSymbol NOTIFY seekIntervalChanged)
    Q_PROPERTY(QString skipBackHelp READ skipBackHelp NOTIFY seekIntervalChanged)
    Q_PROPERTY(QString skipForwardHelp READ skipForwardHelp NOTIFY seekIntervalChanged)

    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY itemChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY progressChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY progressChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY progressChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY progressChanged)
    // The empty state's launch buttons: shown only when installed.
    Q_PROPERTY(bool canOpenMusic READ canOpenMusic CONSTANT)
    Q_PROPERTY(bool canOpenSpotify READ canOpenSpotify CONSTANT)

public:
    explicit MusicPagePresenter(QObject *parent = nullptr);
    ~MusicPagePresenter() override;

    NowPlayingService *nowPlaying() const { return m_nowPlaying; }
    void setNowPlaying(NowPlayingService *service);
    int seekInterval() const { return m_seekInterval; }
    void setSeekInterval(int seconds);
    bool active() const { return m_active; }
    void setActive(bool active);

    bool hasItem() const { return m_item.has_value(); }
    QString title() const;
    QString subtitle() const;
    QString textKey() const;
    bool isPlaying() const;
    QString playPauseSymbol() const;
    QString playPauseHelp() const;
    QString artworkHelp() const;
    QString skipBackSymbol() const;
    QString skipForwardSymbol() const;
    QString skipBackHelp() const;
    QString skipForwardHelp() const;

    bool showsProgress() const;
    // The position shown: extrapolated at the last tick, or under the drag.
    double position() const;
    double fraction() const;
    QString elapsedText() const;
    QString remainingText() const;
    bool dragging() const { return m_dragValue.has_value(); }

    // The progress bar: every move stores the fraction; the end of the
    // gesture seeks there once and lets the bar follow playback again.
    Q_INVOKABLE void dragTo(double fraction);
    Q_INVOKABLE void endDrag();

    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void skipBack();
    Q_INVOKABLE void skipForward();
    Q_INVOKABLE void openSourceApp();

    // The audio output button for the sound service's `current` (null when none).
    Q_INVOKABLE static QString outputSymbol(const QVariant &current);
    Q_INVOKABLE static QString outputHelp(const QVariant &current);

    bool canOpenMusic() const;
    bool canOpenSpotify() const;
    Q_INVOKABLE void openMusic();
    Q_INVOKABLE void openSpotify();

signals:
    void nowPlayingChanged();
    void seekIntervalChanged();
    void activeChanged();
    void itemChanged();
    void progressChanged();

private:
    void readItem();
    void tick();
    void scheduleTick();

    QPointer<NowPlayingService> m_nowPlaying;
    std::optional<NowPlayingItem> m_item;
    std::optional<double> m_dragValue;
    QDateTime m_tickTime;
    int m_seekInterval = 15;
    bool m_active = false;
    MainQueue::Handle m_tick = 0;
};
