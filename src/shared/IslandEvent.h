#pragma once

#include "shared/FocusEvent.h"
#include "shared/values/ClaudeAlert.h"
#include "shared/values/AudioOutput.h"
#include "shared/values/CalendarEvent.h"
#include "shared/values/Peripheral.h"
#include "shared/values/PowerState.h"
#include "shared/values/SlackNotification.h"

#include <QMetaType>
#include <QString>

#include <optional>
#include <variant>

// The cases of IslandEvent, each a small value with its payload.
namespace IslandEvents {

// Output volume or mute changed (level 0…1).
struct Volume {
    float level = 0;
    bool muted = false;
    QString device;
    bool operator==(const Volume &) const = default;
};
// The default output device changed.
struct AudioRoute {
    AudioOutput output;
    bool operator==(const AudioRoute &) const = default;
};
// The power source changed.
struct Power {
    PowerState state;
    bool pluggedIn = false;
    bool operator==(const Power &) const = default;
};
// The battery fell to a low-battery threshold (percent).
struct LowBattery {
    int level = 0;
    bool operator==(const LowBattery &) const = default;
};
// An accessory connected or disconnected.
struct Peripheral {
    ::Peripheral peripheral;
    bool connected = false;
    bool operator==(const Peripheral &) const = default;
};
// An external volume was mounted or unmounted.
struct Drive {
    QString name;
    bool mounted = false;
    bool operator==(const Drive &) const = default;
};
// An external display appeared or went.
struct Display {
    QString name;
    bool connected = false;
    bool operator==(const Display &) const = default;
};
// A Claude usage step was crossed (or a test alert was asked for).
struct ClaudeAlert {
    ::ClaudeAlert alert;
    bool operator==(const ClaudeAlert &) const = default;
};
// A Codex usage step was crossed (or a test alert was asked for).
struct CodexAlert {
    ::ClaudeAlert alert;
    bool operator==(const CodexAlert &) const = default;
};
// New Slack messages: the newest one, or none when only the count rose.
struct Slack {
    std::optional<SlackNotification> notification;
    int unread = 0;
    bool operator==(const Slack &) const = default;
};
// A new title and artist pair is playing.
struct TrackChanged {
    QString title;
    QString artist;
    bool operator==(const TrackChanged &) const = default;
};
// An event's reminder time was reached.
struct EventSoon {
    CalendarEvent event;
    bool operator==(const EventSoon &) const = default;
};
// A focus run moved on.
struct Focus {
    FocusEvent event;
    bool operator==(const Focus &) const = default;
};
// The current item started playing after not playing.
struct MusicStarted {
    bool operator==(const MusicStarted &) const = default;
};

} // namespace IslandEvents

// A discrete happening that a service announces to the island, posted on the
// EventBus. The cases, in their fixed order, with their payloads:
//
//   EventBus::shared().post(IslandEvent::Volume{0.4f, false, u"Haut-parleurs"_s});
//   if (auto *route = std::get_if<IslandEvent::AudioRoute>(&event.value)) …
struct IslandEvent
{
    using Volume = IslandEvents::Volume;
    using AudioRoute = IslandEvents::AudioRoute;
    using Power = IslandEvents::Power;
    using LowBattery = IslandEvents::LowBattery;
    using Peripheral = IslandEvents::Peripheral;
    using Drive = IslandEvents::Drive;
    using Display = IslandEvents::Display;
    using ClaudeAlert = IslandEvents::ClaudeAlert;
    using CodexAlert = IslandEvents::CodexAlert;
    using Slack = IslandEvents::Slack;
    using TrackChanged = IslandEvents::TrackChanged;
    using EventSoon = IslandEvents::EventSoon;
    using Focus = IslandEvents::Focus;
    using MusicStarted = IslandEvents::MusicStarted;

    using Value = std::variant<Volume, AudioRoute, Power, LowBattery, Peripheral, Drive, Display, ClaudeAlert,
                               CodexAlert, Slack, TrackChanged, EventSoon, Focus, MusicStarted>;

    Value value;

    IslandEvent() = default;
    template<typename Case>
        requires std::is_constructible_v<Value, Case>
    IslandEvent(Case c) // NOLINT: implicit on purpose, a case is an event
        : value(std::move(c))
    {
    }

    bool operator==(const IslandEvent &) const = default;

    template<typename Case>
    const Case *as() const
    {
        return std::get_if<Case>(&value);
    }

    // The case name: "volume", "audioRoute", "power", "lowBattery",
    // "peripheral", "drive", "display", "claudeAlert", "codexAlert", "slack",
    // "trackChanged", "eventSoon", "focus" or "musicStarted".
    QString caseName() const;
};

Q_DECLARE_METATYPE(IslandEvent)
