#include "MusicPanePresenter.h"

#include "settings/panes/PaneTexts.h"
#include "design/Color.h"
#include "settings/panes/Watched.h"
#include "shared/AppSettings.h"

using namespace Qt::StringLiterals;

MusicPanePresenter::MusicPanePresenter(QObject *parent)
    : QObject(parent)
{
}

void MusicPanePresenter::setSettings(AppSettings *settings)
{
    if (!Watched::replace(this, m_settings, settings))
        return;
    if (settings) {
        connect(settings, &AppSettings::musicSourceChanged, this, &MusicPanePresenter::sourceChanged);
        connect(settings, &AppSettings::seekIntervalChanged, this, &MusicPanePresenter::seekIntervalChanged);
    }
    emit settingsChanged();
    emit sourceChanged();
    emit seekIntervalChanged();
}

void MusicPanePresenter::setNowPlaying(NowPlayingService *nowPlaying)
{
    if (!Watched::replace(this, m_nowPlaying, nowPlaying))
        return;
    if (nowPlaying) {
        connect(nowPlaying, &NowPlayingService::backendChanged, this, &MusicPanePresenter::backendChanged);
        connect(nowPlaying, &NowPlayingService::itemChanged, this, &MusicPanePresenter::itemChanged);
    }
    emit nowPlayingChanged();
    emit backendChanged();
    emit itemChanged();
}

QVariantMap MusicPanePresenter::texts()
{
    return PaneTexts::with({
        {u"header"_s,
         u"Lecture, pause, titre précédent ou suivant, avance et retour rapides \u2014 pour Musique, Spotify, "
         u"Podcasts, YouTube et toute app qui publie sur MPRIS."_s},
        {u"source"_s, u"Source"_s},
        {u"status"_s, u"État"_s},
        {u"playing"_s, u"En cours"_s},
        {u"controls"_s, u"Commandes"_s},
        {u"appearance"_s, u"Apparence"_s},
    });
}

QStringList MusicPanePresenter::sourceChoices()
{
    return {u"Toutes les apps (recommandé)"_s, u"Musique et Spotify uniquement"_s};
}

QStringList MusicPanePresenter::seekChoices()
{
    return {u"10 secondes"_s, u"15 secondes"_s, u"30 secondes"_s};
}

QList<qint64> MusicPanePresenter::seekSeconds()
{
    return {10, 15, 30};
}

int MusicPanePresenter::sourceIndex() const
{
    return m_settings ? int(m_settings->musicSource()) : 0;
}

void MusicPanePresenter::setSourceIndex(int index)
{
    if (m_settings && index >= 0 && index < sourceChoices().size())
        m_settings->setMusicSource(MusicSource(index));
}

MusicPanePresenter::Backend MusicPanePresenter::backend() const
{
    return m_nowPlaying ? m_nowPlaying->backend() : Backend::Idle;
}

QString MusicPanePresenter::statusText(Backend backend)
{
    switch (backend) {
    case Backend::Idle: return u"Inactif"_s;
    case Backend::MediaRemote: return u"Pilote universel actif"_s;
    case Backend::Scripting: return u"MPRIS (Musique, Spotify)"_s;
    }
    return {};
}

QColor MusicPanePresenter::statusColor(Backend backend)
{
    switch (backend) {
    case Backend::Idle: return QColor(142, 142, 147);
    case Backend::MediaRemote: return Color::systemGreenDark();
    case Backend::Scripting: return Color::systemOrangeDark();
    }
    return {};
}

bool MusicPanePresenter::playingShown() const
{
    return m_nowPlaying && m_nowPlaying->item().has_value();
}

QString MusicPanePresenter::playingText() const
{
    return playingShown() ? playingText(*m_nowPlaying->item()) : QString();
}

QString MusicPanePresenter::playingText(const NowPlayingItem &item)
{
    return item.title + u" \u2014 "_s + item.artist;
}

int MusicPanePresenter::seekIndex(qint64 seconds)
{
    return int(seekSeconds().indexOf(seconds));
}

int MusicPanePresenter::seekIndex() const
{
    return m_settings ? seekIndex(m_settings->seekInterval()) : -1;
}

void MusicPanePresenter::setSeekIndex(int index)
{
    const QList<qint64> seconds = seekSeconds();
    if (m_settings && index >= 0 && index < seconds.size())
        m_settings->setSeekInterval(seconds[index]);
}
