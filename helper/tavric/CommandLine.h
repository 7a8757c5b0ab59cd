#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace tavric {

// One command line read from standard input, already cut into a piece of at
// most 511 bytes.
struct CommandLine
{
    enum class Kind {
        SendCommand, // "cmd N"
        Seek,        // "seek S"
        Refresh,     // "refresh"
        Other,       // anything else, and "cmd" or "seek" without argument
    };

    Kind kind = Kind::Other;
    int32_t command = 0; // SendCommand
    double seconds = 0;  // Seek

    // Nothing when the piece is not valid UTF-8 or holds only white space:
    // such a piece is ignored entirely. Every other piece is a command line,
    // known or not, and leads to a state read.
    static std::optional<CommandLine> parse(QByteArrayView piece);

    bool operator==(const CommandLine &) const = default;
};

// The leading decimal integer of `text` (after white space, with an optional
// sign), saturated to 32 bits; 0 when there is none.
int32_t leadingInteger(QStringView text);

// The leading decimal number of `text`, read in the C locale whatever the
// process locale; 0 when there is none or it is not finite.
double leadingNumber(QStringView text);

} // namespace tavric
