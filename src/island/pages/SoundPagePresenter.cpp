#include "SoundPagePresenter.h"

#include "services/audio/AudioOutputSymbol.h"
#include "shared/Format.h"
#include "shared/values/AudioOutput.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

QString SoundPagePresenter::chipName(const QString &name)
{
    // Cut between grapheme clusters, never inside an emoji or after a base
    // letter that a combining mark follows.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    int clusters = 0;
    qsizetype cut = 0;
    while (finder.toNextBoundary() != -1) {
        ++clusters;
        if (clusters == chipNameLength - 1)
            cut = finder.position();
        if (clusters > chipNameLength)
            return name.left(cut) + u'…';
    }
    return name;
}

QString SoundPagePresenter::levelText(float volume, bool muted)
{
    return muted ? u"Muet"_s : Format::percent(double(volume) * 100);
}

QString SoundPagePresenter::outputSymbol(bool hasOutput, const QString &name, AudioOutput::Transport transport)
{
    return hasOutput ? AudioOutputSymbol::of(name, transport) : u"speaker.wave.2.fill"_s;
}

QString SoundPagePresenter::title(bool hasOutput, const QString &name)
{
    return hasOutput ? name : u"Sortie audio"_s;
}

QString SoundPagePresenter::subtitle(bool hasOutput, bool canSetVolume)
{
    if (!hasOutput)
        return u"Indisponible"_s;
    return canSetVolume ? u"Sortie audio"_s : u"Sortie audio · volume fixe"_s;
}

QString SoundPagePresenter::muteSymbol(bool muted)
{
    return muted ? u"speaker.slash.fill"_s : u"speaker.fill"_s;
}

QString SoundPagePresenter::muteTooltip(bool muted)
{
    return muted ? u"Réactiver le son"_s : u"Couper le son"_s;
}

QString SoundPagePresenter::chipTooltip(const QString &name, bool selected)
{
    return selected ? u"Sortie actuelle : "_s + name : u"Utiliser "_s + name;
}
