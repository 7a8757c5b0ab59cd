#include "island/Presentation.h"

#include "shared/Overloaded.h"

using namespace Qt::StringLiterals;

QString Presentation::caseName() const
{
    static const char16_t *const names[] = {u"compact", u"wings", u"banner", u"notch", u"expanded", u"drop"};
    static_assert(std::size(names) == std::variant_size_v<Value>);
    return QString::fromUtf16(names[value.index()]);
}

QString Presentation::key() const
{
    if (const auto *compact = std::get_if<Compact>(&value))
        return u"compact-"_s + SettingsEnums::caseName(compact->page);
    if (const auto *wings = std::get_if<Wings>(&value))
        return u"wings-"_s + wings->transient.kind.category();
    if (const auto *banner = std::get_if<Banner>(&value)) {
        const Transient &t = banner->transient;
        return u"banner-"_s + (t.updatesInPlace() ? t.kind.category() : t.idString());
    }
    return caseName();
}

const Transient *Presentation::transient() const
{
    if (const auto *wings = std::get_if<Wings>(&value))
        return &wings->transient;
    if (const auto *banner = std::get_if<Banner>(&value))
        return &banner->transient;
    return nullptr;
}

QSizeF Presentation::size(QSizeF notch, bool peek) const
{
    const qreal w = notch.width();
    const qreal h = notch.height();
    return std::visit(Overloaded{
                          [&](const Presentation::Compact &) {
                              return QSizeF(w + 116 + (peek ? 12 : 0), h + (peek ? 4 : 0));
                          },
                          [&](const Presentation::Wings &wings) {
                              // Kinds without wings of their own (only ever staged
                              // as wings) take the common width.
                              const qreal own = wings.transient.kind.wingsWidth();
                              return QSizeF(w + (own > 0 ? own : 160) + (peek ? 12 : 0), h + (peek ? 4 : 0));
                          },
                          [&](const Presentation::Banner &) { return QSizeF(std::max(w + 170, 390.0), h + 54); },
                          [&](const Presentation::Notch &) {
                              return QSizeF(w + (peek ? 16 : 0), h + (peek ? 5 : 0));
                          },
                          [&](const Presentation::Expanded &) { return QSizeF(std::max(w + 270, 470.0), h + 150); },
                          [&](const Presentation::Drop &) { return QSizeF(std::max(w + 270, 470.0), h + 118); },
                      },
                      value);
}
