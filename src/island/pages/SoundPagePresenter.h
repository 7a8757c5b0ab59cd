#pragma once

#include "shared/values/AudioOutput.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

class QJSEngine;
class QQmlEngine;

// The texts and symbols of the sound page, from the audio service's values.
class SoundPagePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Chips show at most this many user-perceived characters.
    static constexpr int chipNameLength = 18;

    static SoundPagePresenter *create(QQmlEngine *, QJSEngine *) { return new SoundPagePresenter; }

    // The name whole when it has at most 18 grapheme clusters; otherwise its
    // first 17 followed by "…".
    Q_INVOKABLE static QString chipName(const QString &name);
    // "Muet", or the volume (0 … 1) as a percentage: "50 %".
    Q_INVOKABLE static QString levelText(float volume, bool muted);
    // The symbol of an output; a speaker when there is none (`hasOutput` false).
    Q_INVOKABLE static QString outputSymbol(bool hasOutput, const QString &name, AudioOutput::Transport transport);
    Q_INVOKABLE static QString title(bool hasOutput, const QString &name);
    // "Sortie audio", "Sortie audio · volume fixe", or "Indisponible" when
    // there is no output at all (no sound server, or one without outputs).
    Q_INVOKABLE static QString subtitle(bool hasOutput, bool canSetVolume);
    Q_INVOKABLE static QString muteSymbol(bool muted);
    Q_INVOKABLE static QString muteTooltip(bool muted);
    Q_INVOKABLE static QString chipTooltip(const QString &name, bool selected);
};
