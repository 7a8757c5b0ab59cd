#include "BoundedImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <QList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `size` fitted to `box`, never narrower than a pixel: a picture far longer
// than wide (1 × 253 into 64 × 64) keeps a column of pixels, where plain
// scaling gives a width of 0, which no reader decodes to.
QSize fitted(const QSize &size, const QSize &box, Qt::AspectRatioMode fit)
{
    return size.scaled(box, fit).expandedTo(QSize(1, 1));
}

bool statPath(const QString &path, struct stat *status)
{
    if (path.isEmpty())
        return false;
    return ::stat(QFile::encodeName(path).constData(), status) == 0;
}

// The size a decode of `data` really allocates, as far as the header tells.
// Qt's GIF reader reports the first frame's size, but draws every frame on
// the logical screen, whose size is read here (found by fuzzing: a 33-byte
// GIF announcing 2 × 33 decoded to 33793 × 33).
QSize allocatedSize(const QByteArray &data, const QByteArray &format, QSize announced)
{
    if (format == "gif" && data.size() >= 10) {
        const auto byte = [&](int i) { return int(uchar(data.at(i))); };
        const QSize screen(byte(6) | (byte(7) << 8), byte(8) | (byte(9) << 8));
        announced = announced.expandedTo(screen);
    }
    return announced;
}

void say(BoundedImage::Outcome *out, BoundedImage::Outcome value)
{
    if (out)
        *out = value;
}

} // namespace

bool BoundedImage::isRegularFile(const QString &path)
{
    struct stat status{};
    return statPath(path, &status) && S_ISREG(status.st_mode);
}

bool BoundedImage::isFileOrFolder(const QString &path)
{
    struct stat status{};
    return statPath(path, &status) && (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode));
}

QByteArray BoundedImage::readRegularFile(const QString &path, qint64 maxBytes, Outcome *outcome)
{
    // Looked at before opening: opening a device can do things by itself.
    struct stat status{};
    if (!statPath(path, &status) || !S_ISREG(status.st_mode)) {
        say(outcome, Outcome::NotRegularFile);
        return {};
    }
    if (status.st_size > maxBytes) {
        say(outcome, Outcome::TooManyBytes);
        return {};
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        say(outcome, Outcome::Unreadable);
        return {};
    }
    // The name may have been swapped for something else meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        say(outcome, Outcome::NotRegularFile);
        return {};
    }
    if (status.st_size > maxBytes) {
        ::close(fd);
        say(outcome, Outcome::TooManyBytes);
        return {};
    }
    QByteArray bytes;
    bytes.resize(qsizetype(status.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    bytes.truncate(done); // the file may have shrunk meanwhile
    say(outcome, Outcome::Decoded);
    return bytes;
}

qint64 BoundedImage::decodedPixels(const QSize &size, const QByteArray &format, const QSize &box, Qt::AspectRatioMode fit)
{
    const qint64 full = qint64(size.width()) * qint64(size.height());
    if (format != "jpeg" || !box.isValid() || box.isEmpty())
        return full;
    const QSize target = fitted(size, box, fit);
    int scale = 1;
    while (scale < 8 && size.width() / (scale * 2) >= target.width() && size.height() / (scale * 2) >= target.height())
        scale *= 2;
    return (qint64(size.width()) / scale + 1) * (qint64(size.height()) / scale + 1);
}

std::optional<BoundedImage::JpegFrame> BoundedImage::jpegFrame(const QByteArray &data)
{
    const auto byte = [&](qsizetype i) { return int(uchar(data.at(i))); };
    const auto word = [&](qsizetype i) { return (byte(i) << 8) | byte(i + 1); };
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    std::optional<JpegFrame> frame;
    struct Sampling {
        int h = 1;
        int v = 1;
    };
    QList<Sampling> sampling;
    qsizetype at = 2;
    while (at + 1 < data.size()) {
        // The library skips whatever stands between segments, up to the
        // next marker; so does this walk.
        if (byte(at) != 0xFF) {
            ++at;
            continue;
        }
        const int marker = byte(at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        at += 2;
        // Markers without a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD9 || marker == 0x00)
            break;
        if (at + 2 > data.size())
            break;
        const int length = word(at);
        if (length < 2)
            break;
        const qsizetype body = at + 2;
        const qsizetype end = at + length;
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            if (end > data.size() || length < 8)
                return std::nullopt;
            JpegFrame found;
            found.marker = marker;
            found.size = QSize(word(body + 3), word(body + 1));
            found.components = byte(body + 5);
            // Progressive frames, Huffman or arithmetic coded.
            found.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            // Lossless and hierarchical frames are not decoded here.
            found.decodable = marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
            if (found.components < 1 || 8 + 3 * found.components > length)
                return std::nullopt;
            sampling.clear();
            for (int c = 0; c < found.components; ++c) {
                const int factors = byte(body + 6 + 3 * c + 1);
                sampling.append({std::max(1, factors >> 4), std::max(1, factors & 0x0F)});
            }
            frame = found;
        } else if (marker == 0xDA) {
            // The first scan tells whether the picture comes in one scan
            // or in several (then the library keeps every coefficient of
            // the whole picture until the last one).
            if (frame && body < data.size())
                frame->multiScan = frame->progressive || byte(body) < frame->components;
            if (frame)
                frame->scanSeen = true;
            break;
        }
        at = end;
    }
    if (!frame)
        return std::nullopt;
    if (!frame->scanSeen)
        frame->multiScan = true; // unknown: counted as the dearer kind
    // The coefficient buffer the library allocates for a multi-scan
    // picture: every component's 8 × 8 blocks, rounded up to whole units of
    // its sampling, 64 coefficients of two bytes each.
    int hMax = 1;
    int vMax = 1;
    for (const Sampling &s : std::as_const(sampling)) {
        hMax = std::max(hMax, s.h);
        vMax = std::max(vMax, s.v);
    }
    const auto up = [](qint64 value, qint64 unit) { return (value + unit - 1) / unit * unit; };
    const auto ceilDiv = [](qint64 value, qint64 by) { return (value + by - 1) / by; };
    qint64 blocks = 0;
    for (const Sampling &s : std::as_const(sampling)) {
        const qint64 across = up(ceilDiv(qint64(frame->size.width()) * s.h, qint64(hMax) * 8), s.h);
        const qint64 down = up(ceilDiv(qint64(frame->size.height()) * s.v, qint64(vMax) * 8), s.v);
        blocks += across * down;
    }
    frame->coefficientBytes = blocks * 64 * 2;
    return frame;
}

namespace {

// The first picture of an icon file may be a whole PNG of any size, whatever
// its directory entry says; Qt decodes it as such.
QSize iconEntrySize(const QByteArray &data)
{
    const auto byte = [&](qsizetype i) { return quint32(uchar(data.at(i))); };
    const auto le32 = [&](qsizetype i) { return byte(i) | (byte(i + 1) << 8) | (byte(i + 2) << 16) | (byte(i + 3) << 24); };
    const auto be32 = [&](qsizetype i) { return (byte(i) << 24) | (byte(i + 1) << 16) | (byte(i + 2) << 8) | byte(i + 3); };
    if (data.size() < 6 + 16)
        return {};
    const qint64 offset = le32(6 + 12);
    if (offset < 0 || offset + 24 > data.size())
        return {};
    if (data.mid(offset, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8))
        return QSize(int(std::min<quint32>(be32(offset + 16), INT_MAX)), int(std::min<quint32>(be32(offset + 20), INT_MAX)));
    // A bitmap: its own header's size (the height covers the mask too).
    if (offset + 12 <= data.size()) {
        const qint32 width = qint32(le32(offset + 4));
        const qint32 height = qint32(le32(offset + 8));
        const qint64 w = std::abs(qint64(width));
        const qint64 h = std::abs(qint64(height)) / 2;
        return QSize(int(std::min<qint64>(w, INT_MAX)), int(std::min<qint64>(h, INT_MAX)));
    }
    return {};
}

int bytesPerPixel(QImage::Format format)
{
    if (format == QImage::Format_Invalid)
        return 4;
    return std::max(4, QImage::toPixelFormat(format).bitsPerPixel() / 8);
}

} // namespace

qint64 BoundedImage::decodeCost(const QByteArray &data, const QByteArray &format, const QSize &size,
                                QImage::Format pixels, const QSize &box, Qt::AspectRatioMode fit)
{
    const qint64 pixelBytes = bytesPerPixel(pixels);
    const qint64 boxPixels = box.isValid() ? qint64(box.width()) * box.height() : 0;
    if (format == "jpeg") {
        const std::optional<JpegFrame> frame = jpegFrame(data);
        if (!frame || !frame->decodable)
            return std::numeric_limits<qint64>::max();
        qint64 bytes = decodedPixels(frame->size, format, box, fit) * 4 + boxPixels * 4;
        if (frame->multiScan)
            bytes += frame->coefficientBytes;
        return (bytes + 3) / 4;
    }
    qint64 full = qint64(size.width()) * size.height();
    if (format == "ico") {
        const QSize entry = iconEntrySize(data);
        full = std::max(full, qint64(entry.width()) * entry.height());
    }
    // Qt's GIF reader keeps the screen and a copy to restore between frames.
    const qint64 copies = format == "gif" ? 2 : 1;
    return (full * pixelBytes * copies + 3) / 4 + boxPixels;
}

QByteArray BoundedImage::formatOf(const QByteArray &data)
{
    const auto starts = [&](qsizetype at, const char *magic, qsizetype length) {
        return data.size() >= at + length && data.mid(at, length) == QByteArray::fromRawData(magic, length);
    };
    if (starts(0, "\xFF\xD8\xFF", 3))
        return QByteArrayLiteral("jpeg");
    if (starts(0, "\x89PNG\r\n\x1A\n", 8))
        return QByteArrayLiteral("png");
    if (starts(0, "GIF87a", 6) || starts(0, "GIF89a", 6))
        return QByteArrayLiteral("gif");
    if (starts(0, "RIFF", 4) && starts(8, "WEBP", 4))
        return QByteArrayLiteral("webp");
    if (starts(0, "BM", 2))
        return QByteArrayLiteral("bmp");
    if (starts(0, "\0\0\1\0", 4))
        return QByteArrayLiteral("ico");
    return {};
}

BoundedImage::Result BoundedImage::fromData(const QByteArray &data, const Budget &budget)
{
    Result result;
    if (data.size() > budget.maxBytes) {
        result.outcome = Outcome::TooManyBytes;
        return result;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // Named by its first bytes, the format's reader is the only one loaded
    // (Qt would otherwise load every plug-in to ask it, even given the
    // format); bytes that name none are offered to every reader.
    const QByteArray named = formatOf(data);
    QImageReader reader(&buffer, named);
    reader.setAutoDetectImageFormat(named.isEmpty());
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    const QSize size = allocatedSize(data, format, reader.size());
    // A picture whose size the header does not tell is not decoded: its
    // cost cannot be known beforehand.
    if (!size.isValid() || size.isEmpty()) {
        result.outcome = Outcome::NotAnImage;
        return result;
    }
    if (decodeCost(data, format, size, reader.imageFormat(), budget.box, budget.fit) > budget.maxPixels) {
        result.outcome = Outcome::TooManyPixels;
        return result;
    }
    if (budget.box.isValid() && !budget.box.isEmpty()) {
        const QSize target = fitted(size, budget.box, budget.fit);
        if (target.width() <= size.width() && target.height() <= size.height() && target != size)
            reader.setScaledSize(target);
    }
    if (!reader.read(&result.image) || result.image.isNull()) {
        result.image = QImage();
        result.outcome = Outcome::NotAnImage;
        return result;
    }
    // Whatever a format announced, nothing larger than the budget leaves.
    if (qint64(result.image.width()) * result.image.height() > budget.maxPixels) {
        result.image = QImage();
        result.outcome = Outcome::TooManyPixels;
        return result;
    }
    result.outcome = Outcome::Decoded;
    return result;
}

BoundedImage::Result BoundedImage::fromFile(const QString &path, const Budget &budget)
{
    Result result;
    const QByteArray bytes = readRegularFile(path, budget.maxBytes, &result.outcome);
    if (result.outcome != Outcome::Decoded)
        return result;
    return fromData(bytes, budget);
}
