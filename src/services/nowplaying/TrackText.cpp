#include "TrackText.h"

namespace TrackText {

namespace {

bool breaksTheLine(char32_t c)
{
    // C0 and C1 controls (tab and line feed among them), and the Unicode
    // line and paragraph separators.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool onlyBreaksFrom(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (!breaksTheLine(text[i].unicode()))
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
    qsizetype i = 0;
    while (i < text.size()) {
        // Whole code points, so a cut never splits a surrogate pair.
        const qsizetype start = i;
        char32_t c = text[i].unicode();
        ++i;
        if (QChar::isHighSurrogate(c) && i < text.size() && text[i].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i].unicode());
            ++i;
        }
        if (breaksTheLine(c)) {
            pendingSpace = !out.isEmpty();
            continue;
        }
        const qsizetype width = i - start + (pendingSpace ? 1 : 0);
        if (out.size() + width > maximumLength - 1) {
            // Room only for the ellipsis, unless nothing shown follows.
            const bool last = out.size() + width <= maximumLength && onlyBreaksFrom(text, i);
            if (!last) {
                out.append(QChar(0x2026));
                return out;
            }
        }
        if (pendingSpace)
            out.append(QLatin1Char(' '));
        pendingSpace = false;
        out.append(text.mid(start, i - start));
    }
    return out;
}

} // namespace TrackText
