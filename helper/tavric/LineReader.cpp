#include "LineReader.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tavric {

LineReader::LineReader(int fd)
    : m_fd(fd)
{
}

bool LineReader::fill()
{
    if (m_finished)
        return false;
    if (m_begin > 0) {
        std::memmove(m_data, m_data + m_begin, size_t(m_end - m_begin));
        m_end -= m_begin;
        m_begin = 0;
    }
    for (;;) {
        const ssize_t n = ::read(m_fd, m_data + m_end, sizeof m_data - size_t(m_end));
        if (n > 0) {
            m_end += int(n);
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        m_finished = true;
        return false;
    }
}

std::optional<QByteArray> LineReader::next()
{
    constexpr int maxPiece = bufferSize - 1;
    for (;;) {
        const int available = m_end - m_begin;
        const int window = available < maxPiece ? available : maxPiece;
        const void *lf = std::memchr(m_data + m_begin, '\n', size_t(window));
        if (lf || window == maxPiece) {
            const int length = lf ? int(static_cast<const char *>(lf) - (m_data + m_begin)) + 1 : maxPiece;
            QByteArray piece(m_data + m_begin, length);
            m_begin += length;
            return piece;
        }
        if (!fill()) {
            if (available == 0)
                return std::nullopt;
            QByteArray piece(m_data + m_begin, available);
            m_begin = m_end;
            return piece;
        }
    }
}

} // namespace tavric
