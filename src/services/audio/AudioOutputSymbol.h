#pragma once

#include <QString>

// The symbol that pictures an audio output: from its name first (AirPods,
// Beats, HomePod), otherwise from its transport (a four-character code, see
// AudioOutput), otherwise a speaker.
namespace AudioOutputSymbol {

QString of(const QString &name, quint32 transport);

} // namespace AudioOutputSymbol
