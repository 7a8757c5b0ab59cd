#pragma once

#include <QString>

#include <functional>

// The system sounds that the design names, played from the desktop's sound
// theme (freedesktop sound naming, through libcanberra): "Glass" is the
// theme's "complete" sound, "Sosumi" its "dialog-warning". Playing never
// blocks; a sound the theme lacks, or no sound server, plays nothing.
namespace ThemeSound {

// The theme sound id of a design sound name; empty for an unknown name.
QString themeId(const QString &name);

// Plays the named sound (main thread).
void play(const QString &name);

// Tests record what would be played instead (an empty function restores
// the real player).
void setPlayer(std::function<void(const QString &name)> player);

} // namespace ThemeSound
