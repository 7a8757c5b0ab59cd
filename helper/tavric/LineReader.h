#pragma once

#include <QByteArray>

#include <optional>

namespace tavric {

// Reads standard input (or any file descriptor) the way a 512-byte line
// buffer does: each piece holds at most 511 bytes and ends at the first line
// feed, which it keeps; a longer line arrives as several pieces. Blocking.
class LineReader
{
public:
    static constexpr int bufferSize = 512;

    explicit LineReader(int fd);

    // The next piece; nothing at end of input or on a read error. Bytes left
    // without a line feed at end of input come as a last piece.
    std::optional<QByteArray> next();

private:
    bool fill();

    int m_fd;
    char m_data[4096];
    int m_begin = 0;
    int m_end = 0;
    bool m_finished = false;
};

} // namespace tavric
