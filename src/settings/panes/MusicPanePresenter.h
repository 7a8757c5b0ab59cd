#pragma once

#include "services/nowplaying/NowPlayingService.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQmlIntegration>

class AppSettings;

// What the music pane shows and offers: where the now-playing information
// comes from, which backend runs and what plays, the seek step of the music
// page. Every write goes straight to the settings; the now-playing service
// restarts its backends by itself when the source changes.
class MusicPanePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(NowPlayingService *nowPlaying READ nowPlaying WRITE setNowPlaying NOTIFY nowPlayingChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    Q_PROPERTY(QStringList sourceChoices READ sourceChoices CONSTANT)
    Q_PROPERTY(int sourceIndex READ sourceIndex WRITE setSourceIndex NOTIFY sourceChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY backendChanged)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY backendChanged)
    // The "En cours" row exists while an item is known, playing or paused.
    Q_PROPERTY(bool playingShown READ playingShown NOTIFY itemChanged)
    Q_PROPERTY(QString playingText READ playingText NOTIFY itemChanged)
    Q_PROPERTY(QStringList seekChoices READ seekChoices CONSTANT)
    // -1 when the stored step is none of the choices.
    Q_PROPERTY(int seekIndex READ seekIndex WRITE setSeekIndex NOTIFY seekIntervalChanged)

public:
    using Backend = NowPlayingService::Backend;

    explicit MusicPanePresenter(QObject *parent = nullptr);

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    NowPlayingService *nowPlaying() const { return m_nowPlaying; }
    void setNowPlaying(NowPlayingService *nowPlaying);

    static QVariantMap texts();
    // In MusicSource's case order.
    static QStringList sourceChoices();
    static QStringList seekChoices();
    // The seconds of each seek choice, in the same order.
    static QList<qint64> seekSeconds();

    int sourceIndex() const;
    void setSourceIndex(int index);
    QString statusText() const { return statusText(backend()); }
    QColor statusColor() const { return statusColor(backend()); }
    bool playingShown() const;
    QString playingText() const;
    int seekIndex() const;
    void setSeekIndex(int index);

    static QString statusText(Backend backend);
    static QColor statusColor(Backend backend);
    // "Titre — Artiste".
    static QString playingText(const NowPlayingItem &item);
    static int seekIndex(qint64 seconds);

signals:
    void settingsChanged();
    void nowPlayingChanged();
    void sourceChanged();
    void backendChanged();
    void itemChanged();
    void seekIntervalChanged();

private:
    Backend backend() const;

    QPointer<AppSettings> m_settings;
    QPointer<NowPlayingService> m_nowPlaying;
};
