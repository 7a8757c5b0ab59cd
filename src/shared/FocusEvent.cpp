#include "FocusEvent.h"

#include <array>

QString FocusEvent::caseName() const
{
    static constexpr std::array<const char16_t *, std::variant_size_v<Value>> names = {
        u"started", u"breakStarted", u"waiting", u"finished"};
    return QString::fromUtf16(names[value.index()]);
}
