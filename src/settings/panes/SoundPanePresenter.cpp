#include "SoundPanePresenter.h"

#include "settings/panes/PaneTexts.h"
#include "services/audio/AudioOutputSymbol.h"
#include "services/audio/AudioService.h"
#include "settings/panes/Watched.h"
#include "shared/Format.h"

using namespace Qt::StringLiterals;

SoundPanePresenter::SoundPanePresenter(QObject *parent)
    : QObject(parent)
    , m_outputs(new KeyedListModel<AudioOutput>(
          [](const AudioOutput &output) { return QString::number(output.id); },
          {
              {"key", [](const AudioOutput &output) { return QVariant(QString::number(output.id)); }},
              {"outputId", [](const AudioOutput &output) { return QVariant(output.id); }},
              {"name", [](const AudioOutput &output) { return QVariant(output.name); }},
              {"symbol", [](const AudioOutput &output) { return QVariant(AudioOutputSymbol::of(output.name, output.transport)); }},
          },
          this))
{
}

void SoundPanePresenter::setAudio(AudioService *audio)
{
    if (!Watched::replace(this, m_audio, audio))
        return;
    if (audio) {
        connect(audio, &AudioService::outputsChanged, this, &SoundPanePresenter::updateOutputs);
        connect(audio, &AudioService::outputsChanged, this, &SoundPanePresenter::outputsChanged);
        connect(audio, &AudioService::outputsChanged, this, &SoundPanePresenter::volumeChanged);
        connect(audio, &AudioService::currentChanged, this, &SoundPanePresenter::outputsChanged);
        connect(audio, &AudioService::volumeChanged, this, &SoundPanePresenter::volumeChanged);
        connect(audio, &AudioService::canSetVolumeChanged, this, &SoundPanePresenter::canSetVolumeChanged);
    }
    emit audioChanged();
    updateOutputs();
    emit outputsChanged();
    emit volumeChanged();
    emit canSetVolumeChanged();
}

QVariantMap SoundPanePresenter::texts()
{
    return PaneTexts::with({
        {u"header"_s,
         u"Indicateur de volume dans l'encoche et choix rapide de la sortie audio (AirPods, haut-parleurs, "
         u"écran\u2026)."_s},
        {u"indicators"_s, u"Indicateurs"_s},
        {u"output"_s, u"Sortie audio"_s},
        {u"outputPicker"_s, u"Sortie"_s},
        {u"volume"_s, u"Volume"_s},
        {u"unavailable"_s, u"Indisponible"_s},
        {u"note"_s, u"Le bureau affiche aussi son propre indicateur de volume ; l'île le complète au plus près de "
                    u"votre regard."_s},
    });
}

void SoundPanePresenter::updateOutputs()
{
    m_outputs->setItems(m_audio ? m_audio->outputs() : QList<AudioOutput>{});
}

QStringList SoundPanePresenter::outputNames() const
{
    QStringList names;
    for (const AudioOutput &output : m_outputs->items())
        names << output.name;
    return names;
}

QString SoundPanePresenter::currentSymbol() const
{
    const int index = outputIndex();
    return index >= 0 ? m_outputs->get(index).value(u"symbol"_s).toString() : QString();
}

int SoundPanePresenter::outputIndex() const
{
    if (!m_audio || !m_audio->current())
        return -1;
    const quint32 id = m_audio->current()->id;
    const QList<AudioOutput> &outputs = m_audio->outputs();
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        if (outputs[i].id == id)
            return int(i);
    }
    return -1;
}

double SoundPanePresenter::volume() const
{
    // Without an output there is no volume to show (the slider would sit at
    // a level nobody has).
    if (!m_audio || m_audio->outputs().isEmpty())
        return 0;
    return double(m_audio->volume());
}

bool SoundPanePresenter::canSetVolume() const
{
    return m_audio && m_audio->canSetVolume();
}

bool SoundPanePresenter::chooseOutput(quint32 id)
{
    if (!m_audio)
        return false;
    const QList<AudioOutput> &outputs = m_audio->outputs();
    const bool listed = std::any_of(outputs.begin(), outputs.end(), [id](const AudioOutput &o) { return o.id == id; });
    if (!listed)
        return false;
    m_audio->setDefaultOutput(id);
    return true;
}

void SoundPanePresenter::setVolume(double volume)
{
    if (m_audio)
        m_audio->setVolume(float(volume));
}

QString SoundPanePresenter::volumeText() const
{
    if (!m_audio || m_audio->outputs().isEmpty())
        return {};
    return volumeText(volume());
}

QString SoundPanePresenter::volumeText(double volume)
{
    return Format::percent(volume * 100);
}
