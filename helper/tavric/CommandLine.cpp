#include "CommandLine.h"

#include "Utf8.h"

#include <QList>
#include <QString>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tavric {

namespace {

qsizetype skipSpaces(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

} // namespace

int32_t leadingInteger(QStringView text)
{
    qsizetype i = skipSpaces(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > limit)
            value = limit; // saturate, keep reading the digits
    }
    if (negative)
        return int32_t(std::max(-value, int64_t(std::numeric_limits<int32_t>::min())));
    return int32_t(std::min(value, int64_t(std::numeric_limits<int32_t>::max())));
}

double leadingNumber(QStringView text)
{
    qsizetype i = skipSpaces(text);
    if (i < text.size() && text[i] == u'+')
        ++i;
    std::string ascii;
    for (; i < text.size() && text[i].unicode() < 0x80; ++i)
        ascii.push_back(char(text[i].unicode()));
    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

std::optional<CommandLine> CommandLine::parse(QByteArrayView piece)
{
    if (!isValidUtf8(piece.data(), std::size_t(piece.size())))
        return std::nullopt;
    const QString text = QString::fromUtf8(piece).trimmed();
    if (text.isEmpty())
        return std::nullopt;

    const QList<QStringView> fields = QStringView(text).split(u' ');
    CommandLine line;
    const QStringView name = fields.first();
    if (name == u"cmd" && fields.size() >= 2) {
        line.kind = Kind::SendCommand;
        line.command = leadingInteger(fields[1]);
    } else if (name == u"seek" && fields.size() >= 2) {
        line.kind = Kind::Seek;
        line.seconds = leadingNumber(fields[1]);
    } else if (name == u"refresh") {
        line.kind = Kind::Refresh;
    }
    return line;
}

} // namespace tavric
