#include "MusicPagePresenter.h"

#include "design/Symbol.h"
#include "services/audio/AudioOutputSymbol.h"
#include "services/nowplaying/DesktopEntryLauncher.h"
#include "shared/Clock.h"
#include "shared/Format.h"
#include "shared/values/AudioOutput.h"

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

MusicPagePresenter::MusicPagePresenter(QObject *parent)
    : QObject(parent)
{
}

MusicPagePresenter::~MusicPagePresenter()
{
    MainQueue::shared().cancel(m_tick);
}

void MusicPagePresenter::setNowPlaying(NowPlayingService *service)
{
    if (m_nowPlaying == service)
        return;
    if (m_nowPlaying)
        m_nowPlaying->disconnect(this);
    m_nowPlaying = service;
    if (service)
        connect(service, &NowPlayingService::itemChanged, this, &MusicPagePresenter::readItem);
    emit nowPlayingChanged();
    readItem();
}

void MusicPagePresenter::setSeekInterval(int seconds)
{
    if (m_seekInterval == seconds)
        return;
    m_seekInterval = seconds;
    emit seekIntervalChanged();
}

void MusicPagePresenter::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
    MainQueue::shared().cancel(std::exchange(m_tick, 0));
    if (active)
        tick();
}

void MusicPagePresenter::readItem()
{
    m_item = m_nowPlaying ? m_nowPlaying->item() : std::nullopt;
    emit itemChanged();
    m_tickTime = Clock::shared().now(); // the row restarts with the item
    emit progressChanged();
    MainQueue::shared().cancel(std::exchange(m_tick, 0));
    scheduleTick();
}

void MusicPagePresenter::tick()
{
    m_tick = 0;
    m_tickTime = Clock::shared().now();
    emit progressChanged();
    scheduleTick();
}

void MusicPagePresenter::scheduleTick()
{
    // Only a playing item moves; a paused one redraws nothing.
    if (!m_active || !m_item || !m_item->isPlaying || !showsProgress())
        return;
    m_tick = MainQueue::shared().schedule(1s, [this] { tick(); });
}

QString MusicPagePresenter::title() const
{
    return m_item ? m_item->title : QString();
}

QString MusicPagePresenter::subtitle() const
{
    if (!m_item)
        return {};
    return m_item->artist.isEmpty() ? m_item->appName : m_item->artist;
}

QString MusicPagePresenter::textKey() const
{
    return m_item ? m_item->title + QChar(0x1F) + m_item->artist : QString();
}

bool MusicPagePresenter::isPlaying() const
{
    return m_item && m_item->isPlaying;
}

QString MusicPagePresenter::playPauseSymbol() const
{
    return isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString MusicPagePresenter::playPauseHelp() const
{
    return isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Lecture");
}

QString MusicPagePresenter::artworkHelp() const
{
    const QString name = m_item && !m_item->appName.isEmpty() ? m_item->appName : QStringLiteral("l'app");
    return QStringLiteral("Ouvrir ") + name;
}

QString MusicPagePresenter::skipBackSymbol() const
{
    return Symbol::safe(QStringLiteral("gobackward.") + QString::number(m_seekInterval), QStringLiteral("gobackward"));
}

QString MusicPagePresenter::skipForwardSymbol() const
{
    return Symbol::safe(QStringLiteral("goforward.") + QString::number(m_seekInterval), QStringLiteral("goforward"));
}

QString MusicPagePresenter::skipBackHelp() const
{
    return QStringLiteral("Reculer de ") + QString::number(m_seekInterval) + QStringLiteral(" s");
}

QString MusicPagePresenter::skipForwardHelp() const
{
    return QStringLiteral("Avancer de ") + QString::number(m_seekInterval) + QStringLiteral(" s");
}

bool MusicPagePresenter::showsProgress() const
{
    return m_item && m_item->duration > 1;
}

double MusicPagePresenter::position() const
{
    if (!m_item)
        return 0;
    if (m_dragValue)
        return *m_dragValue * m_item->duration;
    return NowPlayingService::currentPosition(*m_item, m_tickTime.isValid() ? m_tickTime : Clock::shared().now());
}

double MusicPagePresenter::fraction() const
{
    if (!m_item || !(m_item->duration > 0))
        return 0;
    if (m_dragValue)
        return *m_dragValue;
    return position() / m_item->duration;
}

QString MusicPagePresenter::elapsedText() const
{
    return Format::time(position());
}

QString MusicPagePresenter::remainingText() const
{
    const double duration = m_item ? m_item->duration : 0;
    return QStringLiteral("-") + Format::time(std::max(duration - position(), 0.0));
}

void MusicPagePresenter::dragTo(double fraction)
{
    m_dragValue = std::clamp(fraction, 0.0, 1.0);
    emit progressChanged();
}

void MusicPagePresenter::endDrag()
{
    if (!m_dragValue)
        return;
    const double target = *m_dragValue * (m_item ? m_item->duration : 0);
    m_dragValue.reset();
    if (m_nowPlaying && m_item)
        m_nowPlaying->seek(target);
    emit progressChanged();
}

void MusicPagePresenter::togglePlayPause()
{
    if (m_nowPlaying)
        m_nowPlaying->togglePlayPause();
}

void MusicPagePresenter::previous()
{
    if (m_nowPlaying)
        m_nowPlaying->previous();
}

void MusicPagePresenter::next()
{
    if (m_nowPlaying)
        m_nowPlaying->next();
}

void MusicPagePresenter::skipBack()
{
    if (m_nowPlaying)
        m_nowPlaying->skip(-m_seekInterval);
}

void MusicPagePresenter::skipForward()
{
    if (m_nowPlaying)
        m_nowPlaying->skip(m_seekInterval);
}

void MusicPagePresenter::openSourceApp()
{
    if (m_nowPlaying)
        m_nowPlaying->openSourceApp();
}

QString MusicPagePresenter::outputSymbol(const QVariant &current)
{
    if (current.metaType() != QMetaType::fromType<AudioOutput>())
        return QStringLiteral("speaker.wave.2.fill");
    const auto output = current.value<AudioOutput>();
    return AudioOutputSymbol::of(output.name, output.transport);
}

QString MusicPagePresenter::outputHelp(const QVariant &current)
{
    const QString name = current.metaType() == QMetaType::fromType<AudioOutput>() ? current.value<AudioOutput>().name
                                                                                 : QStringLiteral("—");
    return QStringLiteral("Sortie audio : ") + name;
}

bool MusicPagePresenter::canOpenMusic() const
{
    return !DesktopEntryLauncher::find(DesktopEntryLauncher::musicDesktopIds()).isEmpty();
}

bool MusicPagePresenter::canOpenSpotify() const
{
    return !DesktopEntryLauncher::find(DesktopEntryLauncher::spotifyDesktopIds()).isEmpty();
}

void MusicPagePresenter::openMusic()
{
    DesktopEntryLauncher::launch(DesktopEntryLauncher::find(DesktopEntryLauncher::musicDesktopIds()));
}

void MusicPagePresenter::openSpotify()
{
    DesktopEntryLauncher::launch(DesktopEntryLauncher::find(DesktopEntryLauncher::spotifyDesktopIds()));
}
