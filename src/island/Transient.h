#pragma once

#include "shared/values/ClaudeAlert.h"
#include "shared/SettingsEnums.h"
#include "shared/values/CalendarEvent.h"
#include "shared/values/DeviceBattery.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <variant>

// A short display the island shows by itself when something happens: wings
// beside the notch or a banner below it. The kind fixes the content and from
// it follow the style, how long it stays, the page a tap opens and whether a
// newer transient of the same sort updates it in place.
class Transient
{
    Q_GADGET

public:
    enum class Style { Wings, Banner };

    // Which kind a transient is: one case per case of `Kind`, in its order,
    // and `None` where no transient shows. QML compares these
    // (`Transient.Volume`), never the kinds' names.
    enum class Case { None = -1, Volume, AudioRoute, Charging, LowBattery, Peripheral, Drive, Display, Claude,
                      Codex, Slack, Track, Shelf, Event, Focus };
    Q_ENUM(Case)

    class Kind
    {
    public:
        struct Volume {
            float level = 0;
            bool muted = false;
            QString device;
            friend bool operator==(const Volume &, const Volume &) = default;
        };
        struct AudioRoute {
            QString name;
            QString symbol;
            friend bool operator==(const AudioRoute &, const AudioRoute &) = default;
        };
        struct Charging {
            int level = 0;
            bool charging = false;
            bool pluggedIn = false;
            friend bool operator==(const Charging &, const Charging &) = default;
        };
        struct LowBattery {
            int level = 0;
            friend bool operator==(const LowBattery &, const LowBattery &) = default;
        };
        struct Peripheral {
            QString name;
            QString symbol;
            bool connected = false;
            QList<DeviceBattery> batteries;
            friend bool operator==(const Peripheral &, const Peripheral &) = default;
        };
        struct Drive {
            QString name;
            bool mounted = false;
            friend bool operator==(const Drive &, const Drive &) = default;
        };
        struct Display {
            QString name;
            bool connected = false;
            friend bool operator==(const Display &, const Display &) = default;
        };
        struct Claude {
            ClaudeAlert alert;
            friend bool operator==(const Claude &, const Claude &) = default;
        };
        struct Codex {
            ClaudeAlert alert;
            friend bool operator==(const Codex &, const Codex &) = default;
        };
        struct Slack {
            QString title;
            QString body;
            int unread = 0;
            friend bool operator==(const Slack &, const Slack &) = default;
        };
        struct Track {
            QString title;
            QString artist;
            friend bool operator==(const Track &, const Track &) = default;
        };
        struct Shelf {
            int count = 0;
            int added = 0;
            friend bool operator==(const Shelf &, const Shelf &) = default;
        };
        struct Event {
            CalendarEvent event;
            friend bool operator==(const Event &, const Event &) = default;
        };
        struct Focus {
            QString title;
            QString subtitle;
            bool isBreak = false;
            friend bool operator==(const Focus &, const Focus &) = default;
        };

        using Value = std::variant<Volume, AudioRoute, Charging, LowBattery, Peripheral, Drive, Display, Claude,
                                   Codex, Slack, Track, Shelf, Event, Focus>;

        Kind() = default;
        template<typename Case>
            requires std::is_constructible_v<Value, Case &&>
        Kind(Case &&value) // NOLINT: every case converts to its kind
            : value(std::forward<Case>(value))
        {
        }

        // The sort of transient, one name per case whatever its payload
        // ("volume", "route", "low", …). Decides in-place updates and forms
        // the view key of wings and in-place banners.
        QString category() const;
        Case which() const { return Case(value.index()); }
        Style style() const;
        std::chrono::milliseconds duration() const;
        IslandPage page() const;
        bool updatesInPlace() const;
        // Width the wings add to the notch width; 0 for banner kinds.
        qreal wingsWidth() const;
        // The payload for the views: the charging state as the power value
        // type QML knows (PowerState: level, isCharging, isPluggedIn), every
        // other case as a map by field name.
        QVariant payload() const;

        template<typename Case>
        const Case *as() const
        {
            return std::get_if<Case>(&value);
        }

        friend bool operator==(const Kind &, const Kind &) = default;

        Value value;
    };

    Transient(QUuid id, Kind kind)
        : id(id)
        , kind(std::move(kind))
    {
    }

    // A new transient with a fresh identifier.
    static Transient make(Kind kind);

    Style style() const { return kind.style(); }
    std::chrono::milliseconds duration() const { return kind.duration(); }
    IslandPage page() const { return kind.page(); }
    bool updatesInPlace() const { return kind.updatesInPlace(); }

    // The identifier in its standard upper-case form, without braces.
    QString idString() const;

    friend bool operator==(const Transient &, const Transient &) = default;

    QUuid id;
    Kind kind;
};

static_assert(int(Transient::Case::Focus) + 1 == std::variant_size_v<Transient::Kind::Value>);

// The transient's cases for QML, as `Transient.Volume`, `Transient.None`…
namespace TransientForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Transient)
QML_NAMED_ELEMENT(Transient)
} // namespace TransientForeign
