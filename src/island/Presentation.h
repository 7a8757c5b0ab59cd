#pragma once

#include "island/Transient.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <variant>

// What the island draws now. Its key is the identity of the island's content:
// a new key makes the content transition out and in, an equal key redraws it
// in place.
class Presentation
{
    Q_GADGET

public:
    // The cases, in the order of `Value`; QML compares these
    // (`Presentation.Banner`), never their names.
    enum class Case { Compact, Wings, Banner, Notch, Expanded, Drop };
    Q_ENUM(Case)

    struct Compact {
        IslandPage page;
        friend bool operator==(const Compact &, const Compact &) = default;
    };
    struct Wings {
        Transient transient;
        friend bool operator==(const Wings &, const Wings &) = default;
    };
    struct Banner {
        Transient transient;
        friend bool operator==(const Banner &, const Banner &) = default;
    };
    struct Notch {
        friend bool operator==(const Notch &, const Notch &) = default;
    };
    struct Expanded {
        friend bool operator==(const Expanded &, const Expanded &) = default;
    };
    struct Drop {
        friend bool operator==(const Drop &, const Drop &) = default;
    };

    using Value = std::variant<Compact, Wings, Banner, Notch, Expanded, Drop>;

    Presentation()
        : value(Notch{})
    {
    }
    template<typename Case>
        requires std::is_constructible_v<Value, Case &&>
    Presentation(Case &&value) // NOLINT: every case converts to a presentation
        : value(std::forward<Case>(value))
    {
    }

    Case which() const { return Case(value.index()); }
    // "compact", "wings", "banner", "notch", "expanded" or "drop".
    QString caseName() const;
    QString key() const;
    // Width and height of the island's outline on a notch of size `notch`,
    // drawn slightly larger while the pointer rests on a collapsed island.
    QSizeF size(QSizeF notch, bool peek) const;
    // The transient of wings and banners, null otherwise.
    const Transient *transient() const;

    template<typename Case>
    bool is() const
    {
        return std::holds_alternative<Case>(value);
    }

    friend bool operator==(const Presentation &, const Presentation &) = default;

    Value value;
};

static_assert(int(Presentation::Case::Drop) + 1 == std::variant_size_v<Presentation::Value>);

// The presentation's cases for QML, as `Presentation.Compact`…
namespace PresentationForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Presentation)
QML_NAMED_ELEMENT(Presentation)
} // namespace PresentationForeign
