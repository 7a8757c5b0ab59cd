#pragma once

#include "services/usage/ClaudeLimit.h"

#include <QString>

#include <optional>

class UserDefaults;

// When a usage limit deserves an alert: once per step of usage and per usage
// window, remembered in the user defaults under "<key>.window" (the window's
// reset moment in minutes since 1970, or -1) and "<key>.bucket" (the last
// step reached in it), so restarts do not repeat an alert.
namespace LimitAlerts {

// The step bucket just crossed by `limit`, or none when no alert is due.
// `step` below 2 counts as 1. The first reading of a key records its state
// and never alerts; a falling usage lowers the recorded bucket so climbing
// past a step again alerts again. A utilization that is not a finite number,
// or whose whole part does not fit in 64 bits, is no reading: no alert, and
// nothing is stored.
std::optional<qint64> crossedThreshold(const ClaudeLimit &limit, const QString &key, qint64 step,
                                       UserDefaults &defaults);
// The same on UserDefaults::shared().
std::optional<qint64> crossedThreshold(const ClaudeLimit &limit, const QString &key, qint64 step);

} // namespace LimitAlerts
