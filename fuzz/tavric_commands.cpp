// The helper's reading of its standard input: any bytes, cut into pieces the
// way the command reader does, then parsed. Nothing may crash, every piece
// holds at most 511 bytes, and the pieces put together give the input back.

#include "CommandLine.h"
#include "LineReader.h"

#include <QByteArray>

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int fd = memfd_create("input", 0);
    if (fd < 0)
        return 0;
    if (size > 0 && ::write(fd, data, size) != ssize_t(size)) {
        ::close(fd);
        return 0;
    }
    ::lseek(fd, 0, SEEK_SET);
    tavric::LineReader reader(fd);
    QByteArray joined;
    while (const auto piece = reader.next()) {
        if (piece->isEmpty() || piece->size() > tavric::LineReader::bufferSize - 1)
            std::abort();
        const qsizetype lf = piece->indexOf('\n');
        if (lf >= 0 && lf != piece->size() - 1)
            std::abort();
        joined += *piece;
        (void)tavric::CommandLine::parse(*piece);
    }
    ::close(fd);
    if (joined != QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))
        std::abort();
    return 0;
}
