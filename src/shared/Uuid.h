#pragma once

#include <QStringView>

namespace Uuid {

// Whether `text` is a UUID in its canonical 36-character form, 8-4-4-4-12
// hexadecimal digits in either case, and nothing else (no braces, no
// spaces). Read from outside input: stored lists, server answers.
inline bool isCanonical(QStringView text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = text.at(i).unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

} // namespace Uuid
