#pragma once

#include "services/nowplaying/NowPlayingItem.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// What is playing: one item (or none), its artwork and the accent colour
// drawn from it. Lives on the main thread.
class NowPlayingService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    // null when nothing plays
    Q_PROPERTY(QVariant item READ itemValue NOTIFY itemChanged)
    Q_PROPERTY(bool hasArtwork READ hasArtwork NOTIFY artworkChanged)
    Q_PROPERTY(int artworkID READ artworkID NOTIFY artworkIDChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY accentChanged)
    Q_PROPERTY(Backend backend READ backend NOTIFY backendChanged)

public:
    enum class Backend { Idle, MediaRemote, Scripting };
    Q_ENUM(Backend)

    explicit NowPlayingService(QObject *parent = nullptr);

    const std::optional<NowPlayingItem> &item() const { return m_item; }
    // Null when there is no artwork.
    const QImage &artwork() const { return m_artwork; }
    bool hasArtwork() const { return !m_artwork.isNull(); }
    int artworkID() const { return m_artworkID; }
    QColor accent() const { return m_accent; }
    Backend backend() const { return m_backend; }

    // Follows the players once started; later calls do nothing.
    virtual void start();
    // The demo track; starts nothing, posts nothing.
    virtual void applyDemo();

    // At termination: the helper is stopped (no restart follows) and the
    // scripting poll ends.
    void stop();

    void setItem(const std::optional<NowPlayingItem> &item);
    // Every assignment (also of none) moves artworkID on by one.
    void setArtwork(const QImage &artwork);
    void setAccent(const QColor &accent);
    void setBackend(Backend backend);

signals:
    void itemChanged();
    void artworkChanged();
    void artworkIDChanged();
    void accentChanged();
    void backendChanged();
    // After any published property changed.
    void changed();

private:
    QVariant itemValue() const;

    std::optional<NowPlayingItem> m_item;
    QImage m_artwork;
    int m_artworkID = 0;
    QColor m_accent = Qt::white;
    Backend m_backend = Backend::Idle;
    bool m_started = false;
};
