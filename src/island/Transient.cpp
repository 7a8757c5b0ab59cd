#include "island/Transient.h"

#include "shared/Overloaded.h"
#include "shared/values/PowerState.h"

#include <QVariantList>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

QVariantMap alertMap(const ClaudeAlert &alert)
{
    return {
        {u"percent"_s, alert.percent},
        {u"utilization"_s, alert.utilization},
        {u"resetsAt"_s, alert.resetsAt},
        {u"weekly"_s, alert.weekly},
    };
}

QVariantMap eventMap(const CalendarEvent &event)
{
    return {
        {u"id"_s, event.id},
        {u"title"_s, event.title},
        {u"location"_s, event.location},
        {u"start"_s, event.start},
        {u"end"_s, event.end},
        {u"isAllDay"_s, event.isAllDay},
        {u"color"_s, event.color},
        {u"calendarTitle"_s, event.calendarTitle},
        {u"meetingURL"_s, event.meetingURL},
        {u"timeRange"_s, event.timeRange()},
    };
}

} // namespace

QString Transient::Kind::category() const
{
    static const char16_t *const names[] = {u"volume", u"route", u"charging", u"low",   u"peripheral",
                                            u"drive",  u"display", u"claude", u"codex", u"slack",
                                            u"track",  u"shelf", u"event",    u"focus"};
    static_assert(std::size(names) == std::variant_size_v<Value>);
    return QString::fromUtf16(names[value.index()]);
}

Transient::Style Transient::Kind::style() const
{
    return std::visit(Overloaded{
                          [](const Volume &) { return Style::Wings; },
                          [](const AudioRoute &) { return Style::Wings; },
                          [](const Charging &) { return Style::Wings; },
                          [](const Peripheral &p) { return p.connected ? Style::Banner : Style::Wings; },
                          [](const Drive &) { return Style::Wings; },
                          [](const Display &) { return Style::Wings; },
                          [](const Shelf &) { return Style::Wings; },
                          [](const auto &) { return Style::Banner; },
                      },
                      value);
}

std::chrono::milliseconds Transient::Kind::duration() const
{
    return std::visit(Overloaded{
                          [](const Volume &) { return 1600ms; },
                          [](const AudioRoute &) { return 2600ms; },
                          [](const Charging &) { return 3200ms; },
                          [](const LowBattery &) { return 5000ms; },
                          [](const Peripheral &p) { return p.connected ? 4500ms : 2600ms; },
                          [](const Drive &) { return 3000ms; },
                          [](const Display &) { return 3000ms; },
                          [](const Claude &) { return 7000ms; },
                          [](const Codex &) { return 7000ms; },
                          [](const Slack &) { return 5000ms; },
                          [](const Track &) { return 3000ms; },
                          [](const Shelf &) { return 2400ms; },
                          [](const Event &) { return 9000ms; },
                          [](const Focus &) { return 4000ms; },
                      },
                      value);
}

IslandPage Transient::Kind::page() const
{
    return std::visit(Overloaded{
                          [](const Volume &) { return IslandPage::Sound; },
                          [](const AudioRoute &) { return IslandPage::Sound; },
                          [](const Claude &) { return IslandPage::Claude; },
                          [](const Codex &) { return IslandPage::Codex; },
                          [](const Slack &) { return IslandPage::Slack; },
                          [](const Track &) { return IslandPage::Music; },
                          [](const Shelf &) { return IslandPage::Shelf; },
                          [](const Event &) { return IslandPage::Calendar; },
                          [](const Focus &) { return IslandPage::Focus; },
                          [](const auto &) { return IslandPage::Devices; },
                      },
                      value);
}

bool Transient::Kind::updatesInPlace() const
{
    return std::visit(Overloaded{
                          [](const LowBattery &) { return false; },
                          [](const Peripheral &p) { return !p.connected; },
                          [](const Claude &) { return false; },
                          [](const Codex &) { return false; },
                          [](const Event &) { return false; },
                          [](const Focus &) { return false; },
                          [](const auto &) { return true; },
                      },
                      value);
}

qreal Transient::Kind::wingsWidth() const
{
    if (style() != Style::Wings)
        return 0;
    return std::visit(Overloaded{
                          [](const Volume &) { return 236.0; },
                          [](const AudioRoute &) { return 220.0; },
                          [](const Charging &) { return 172.0; },
                          [](const Peripheral &) { return 208.0; },
                          [](const Drive &) { return 208.0; },
                          [](const Display &) { return 208.0; },
                          [](const Shelf &) { return 208.0; },
                          [](const auto &) { return 160.0; },
                      },
                      value);
}

QVariant Transient::Kind::payload() const
{
    if (const auto *charging = as<Charging>()) {
        PowerState state;
        state.hasBattery = true;
        state.level = charging->level;
        state.isCharging = charging->charging;
        state.isPluggedIn = charging->pluggedIn;
        return QVariant::fromValue(state);
    }
    return std::visit(Overloaded{
                          [](const Volume &v) -> QVariantMap {
                              return {{u"level"_s, double(v.level)}, {u"muted"_s, v.muted}, {u"device"_s, v.device}};
                          },
                          [](const AudioRoute &r) -> QVariantMap {
                              return {{u"name"_s, r.name}, {u"symbol"_s, r.symbol}};
                          },
                          [](const Charging &) -> QVariantMap { return {}; }, // a PowerState, above
                          [](const LowBattery &l) -> QVariantMap { return {{u"level"_s, l.level}}; },
                          [](const Peripheral &p) -> QVariantMap {
                              QVariantList batteries;
                              for (const DeviceBattery &b : p.batteries)
                                  batteries.append(QVariantMap{{u"label"_s, b.label}, {u"level"_s, b.level}, {u"symbol"_s, b.symbol}});
                              return {{u"name"_s, p.name},
                                      {u"symbol"_s, p.symbol},
                                      {u"connected"_s, p.connected},
                                      {u"batteries"_s, batteries}};
                          },
                          [](const Drive &d) -> QVariantMap { return {{u"name"_s, d.name}, {u"mounted"_s, d.mounted}}; },
                          [](const Display &d) -> QVariantMap {
                              return {{u"name"_s, d.name}, {u"connected"_s, d.connected}};
                          },
                          [](const Claude &c) { return alertMap(c.alert); },
                          [](const Codex &c) { return alertMap(c.alert); },
                          [](const Slack &s) -> QVariantMap {
                              return {{u"title"_s, s.title}, {u"body"_s, s.body}, {u"unread"_s, s.unread}};
                          },
                          [](const Track &t) -> QVariantMap { return {{u"title"_s, t.title}, {u"artist"_s, t.artist}}; },
                          [](const Shelf &s) -> QVariantMap { return {{u"count"_s, s.count}, {u"added"_s, s.added}}; },
                          [](const Event &e) { return eventMap(e.event); },
                          [](const Focus &f) -> QVariantMap {
                              return {{u"title"_s, f.title}, {u"subtitle"_s, f.subtitle}, {u"isBreak"_s, f.isBreak}};
                          },
                      },
                      value);
}

Transient Transient::make(Kind kind)
{
    return Transient(QUuid::createUuid(), std::move(kind));
}

QString Transient::idString() const
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}
