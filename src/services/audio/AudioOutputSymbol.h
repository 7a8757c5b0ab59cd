#pragma once

#include "shared/values/AudioOutput.h"

#include <QString>

// The symbol that pictures an audio output: from its name first (AirPods,
// Beats, HomePod), otherwise from its transport, otherwise a speaker.
namespace AudioOutputSymbol {

QString of(const QString &name, AudioOutput::Transport transport);

} // namespace AudioOutputSymbol
