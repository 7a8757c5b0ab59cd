#include "NowPlayingService.h"

#include "design/DemoArt.h"

#include "shared/Clock.h"
#include "shared/Log.h"
#include "shared/Published.h"

NowPlayingService::NowPlayingService(QObject *parent)
    : QObject(parent)
{
}

void NowPlayingService::start()
{
    if (m_started)
        return;
    m_started = true;
}

void NowPlayingService::applyDemo()
{
    setArtwork(DemoArt::artwork(320));
    // No accent is derived from covers yet: the demo accent is orange.
    setAccent(QColor(255, 159, 10));
    NowPlayingItem item;
    item.title = QStringLiteral("Lumière d'été");
    item.artist = QStringLiteral("Les Marées");
    item.album = QStringLiteral("Horizons");
    item.duration = 263;
    item.elapsed = 111;
    item.timestamp = Clock::shared().now();
    item.rate = 1;
    item.isPlaying = true;
    item.bundleID = QStringLiteral("com.apple.Music");
    item.appName = QStringLiteral("Musique");
    item.source = NowPlayingItem::Source::Demo;
    setItem(item);
}

void NowPlayingService::setItem(const std::optional<NowPlayingItem> &item)
{
    if (!Published::update(m_item, item))
        return;
    emit itemChanged();
    emit changed();
}

void NowPlayingService::setArtwork(const QImage &artwork)
{
    m_artwork = artwork;
    ++m_artworkID;
    emit artworkChanged();
    emit artworkIDChanged();
    emit changed();
}

void NowPlayingService::setAccent(const QColor &accent)
{
    if (!Published::update(m_accent, accent))
        return;
    emit accentChanged();
    emit changed();
}

void NowPlayingService::setBackend(Backend backend)
{
    if (!Published::update(m_backend, backend))
        return;
    emit backendChanged();
    emit changed();
}

QVariant NowPlayingService::itemValue() const
{
    return Published::toVariant(m_item);
}

void NowPlayingService::stop()
{
    // Nothing runs yet: the helper bridge and the scripting poll come later.
}
