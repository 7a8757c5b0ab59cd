#pragma once

#include <QMetaType>
#include <QString>

#include <variant>

// The cases of FocusEvent, each a small value with its payload.
namespace FocusEvents {

// Focus session `session` (from 1) of `total` has started.
struct Started {
    int session = 1;
    int total = 1;
    bool operator==(const Started &) const = default;
};
// A break of `minutes` has started; session `next` of `total` follows.
struct BreakStarted {
    int minutes = 0;
    int next = 1;
    int total = 1;
    bool operator==(const BreakStarted &) const = default;
};
// The break is over; session `next` of `total` waits for the user.
struct Waiting {
    int next = 1;
    int total = 1;
    bool operator==(const Waiting &) const = default;
};
// All `total` sessions are done.
struct Finished {
    int total = 1;
    bool operator==(const Finished &) const = default;
};

} // namespace FocusEvents

// A transition of a focus run, carried by IslandEvent::Focus. All counts are
// whole numbers; `total` (the planned number of sessions) is at least 1.
struct FocusEvent
{
    using Started = FocusEvents::Started;
    using BreakStarted = FocusEvents::BreakStarted;
    using Waiting = FocusEvents::Waiting;
    using Finished = FocusEvents::Finished;

    using Value = std::variant<Started, BreakStarted, Waiting, Finished>;

    Value value;

    FocusEvent() = default;
    template<typename Case>
        requires std::is_constructible_v<Value, Case>
    FocusEvent(Case c) // NOLINT: implicit on purpose, a case is an event
        : value(std::move(c))
    {
    }

    bool operator==(const FocusEvent &) const = default;

    // "started", "breakStarted", "waiting" or "finished".
    QString caseName() const;
};

Q_DECLARE_METATYPE(FocusEvent)
