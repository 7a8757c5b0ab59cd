#include "MusicPresenter.h"

#include "design/Color.h"
#include "settings/panes/Watched.h"
#include "shared/AppSettings.h"

using namespace Qt::StringLiterals;

MusicPresenter::MusicPresenter(QObject *parent)
    : QObject(parent)
{
}

void MusicPresenter::setSettings(AppSettings *settings)
{
    if (!Watched::replace(this, m_settings, settings))
        return;
    if (settings) {
        connect(settings, &AppSettings::musicSourceChanged, this, &MusicPresenter::sourceChanged);
        connect(settings, &AppSettings::seekIntervalChanged, this, &MusicPresenter::seekIntervalChanged);
    }
    emit settingsChanged();
    emit sourceChanged();
    emit seekIntervalChanged();
}

void MusicPresenter::setNowPlaying(NowPlayingService *nowPlaying)
{
    if (!Watched::replace(this, m_nowPlaying, nowPlaying))
        return;
    if (nowPlaying) {
        connect(nowPlaying, &NowPlayingService::backendChanged, this, &MusicPresenter::backendChanged);
        connect(nowPlaying, &NowPlayingService::itemChanged, this, &MusicPresenter::itemChanged);
    }
    emit nowPlayingChanged();
    emit backendChanged();
    emit itemChanged();
}

QVariantMap MusicPresenter::texts()
{
    return {
        {u"header"_s,
         u"Lecture, pause, titre précédent ou suivant, avance et retour rapides \u2014 pour Musique, Spotify, "
         u"Podcasts, YouTube et toute app qui publie sur MPRIS."_s},
        {u"source"_s, u"Source"_s},
        {u"sourcePicker"_s, u"Lire depuis"_s},
        {u"status"_s, u"État"_s},
        {u"playing"_s, u"En cours"_s},
        {u"controls"_s, u"Commandes"_s},
        {u"seekPicker"_s, u"Avance et retour rapides"_s},
        {u"appearance"_s, u"Apparence"_s},
        {u"liveBars"_s, u"Barres animées en direct"_s},
        {u"showPausedCompact"_s, u"Garder le titre en pause dans l'encoche"_s},
        {u"trackChangePreview"_s, u"Aperçu à chaque changement de morceau"_s},
    };
}

QStringList MusicPresenter::sourceChoices()
{
    return {u"Toutes les apps (recommandé)"_s, u"Musique et Spotify uniquement"_s};
}

QStringList MusicPresenter::seekChoices()
{
    return {u"10 secondes"_s, u"15 secondes"_s, u"30 secondes"_s};
}

QList<qint64> MusicPresenter::seekSeconds()
{
    return {10, 15, 30};
}

int MusicPresenter::sourceIndex() const
{
    return m_settings ? int(m_settings->musicSource()) : 0;
}

void MusicPresenter::setSourceIndex(int index)
{
    if (m_settings && index >= 0 && index < sourceChoices().size())
        m_settings->setMusicSource(MusicSource(index));
}

MusicPresenter::Backend MusicPresenter::backend() const
{
    return m_nowPlaying ? m_nowPlaying->backend() : Backend::Idle;
}

QString MusicPresenter::statusText(Backend backend)
{
    switch (backend) {
    case Backend::Idle: return u"Inactif"_s;
    case Backend::MediaRemote: return u"Pilote universel actif"_s;
    case Backend::Scripting: return u"MPRIS (Musique, Spotify)"_s;
    }
    return {};
}

QColor MusicPresenter::statusColor(Backend backend)
{
    switch (backend) {
    case Backend::Idle: return QColor(142, 142, 147);
    case Backend::MediaRemote: return Color::systemGreenDark();
    case Backend::Scripting: return Color::systemOrangeDark();
    }
    return {};
}

bool MusicPresenter::playingShown() const
{
    return m_nowPlaying && m_nowPlaying->item().has_value();
}

QString MusicPresenter::playingText() const
{
    return playingShown() ? playingText(*m_nowPlaying->item()) : QString();
}

QString MusicPresenter::playingText(const NowPlayingItem &item)
{
    return item.title + u" \u2014 "_s + item.artist;
}

int MusicPresenter::seekIndex(qint64 seconds)
{
    return int(seekSeconds().indexOf(seconds));
}

int MusicPresenter::seekIndex() const
{
    return m_settings ? seekIndex(m_settings->seekInterval()) : -1;
}

void MusicPresenter::setSeekIndex(int index)
{
    const QList<qint64> seconds = seekSeconds();
    if (m_settings && index >= 0 && index < seconds.size())
        m_settings->setSeekInterval(seconds[index]);
}
