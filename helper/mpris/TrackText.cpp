#include "TrackText.h"

#include <QChar>

namespace TrackText {

namespace {

bool breaksTheLine(char32_t c)
{
    // C0 and C1 controls (tab and line feed among them), and the Unicode
    // line and paragraph separators.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool isJoiner(char32_t c)
{
    return c == 0x200C || c == 0x200D;
}

// Format characters (general category Cf) other than the joiners: the
// bidirectional controls U+202A–U+202E and U+2066–U+2069, U+200B, U+200E/F,
// U+2060–U+2064, U+FEFF, U+00AD, the tag characters, …
bool isDropped(char32_t c)
{
    return QChar::category(c) == QChar::Other_Format && !isJoiner(c);
}

// The code point at `i` (a whole surrogate pair when there is one), moving
// `i` past it.
char32_t codePointAt(QStringView text, qsizetype &i)
{
    char32_t c = text[i].unicode();
    ++i;
    if (QChar::isHighSurrogate(c) && i < text.size() && text[i].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(char16_t(c), text[i].unicode());
        ++i;
    }
    return c;
}

// Whether nothing visible follows `from`.
bool nothingShownFrom(QStringView text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size()) {
        const char32_t c = codePointAt(text, i);
        if (!breaksTheLine(c) && !isDropped(c) && !isJoiner(c))
            return false;
    }
    return true;
}

} // namespace

QString clean(QStringView text)
{
    QString out;
    out.reserve(std::min(text.size(), maximumLength));
    bool pendingSpace = false;
    QString pendingJoiners; // joiners since the last visible character
    qsizetype i = 0;
    while (i < text.size()) {
        // Whole code points, so a cut never splits a surrogate pair.
        const qsizetype start = i;
        const char32_t c = codePointAt(text, i);
        if (breaksTheLine(c)) {
            pendingSpace = !out.isEmpty();
            pendingJoiners.clear();
            continue;
        }
        if (isDropped(c))
            continue;
        if (isJoiner(c)) {
            if (!out.isEmpty() && !pendingSpace && !out.back().isSpace())
                pendingJoiners.append(text.mid(start, i - start));
            continue;
        }
        if (QChar::isSpace(c))
            pendingJoiners.clear();
        const QString before = pendingSpace ? QStringLiteral(" ") : pendingJoiners;
        const qsizetype width = i - start + before.size();
        if (out.size() + width > maximumLength - 1) {
            // Room only for the ellipsis, unless nothing shown follows.
            const bool last = out.size() + width <= maximumLength && nothingShownFrom(text, i);
            if (!last) {
                out.append(QChar(0x2026));
                return out;
            }
        }
        out.append(before);
        pendingSpace = false;
        pendingJoiners.clear();
        out.append(text.mid(start, i - start));
    }
    return out;
}

} // namespace TrackText
