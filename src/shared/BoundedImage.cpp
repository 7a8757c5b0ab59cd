#include "BoundedImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    const QSize target = size.scaled(box, fit);
    int scale = 1;
    while (scale < 8 && size.width() / (scale * 2) >= target.width() && size.height() / (scale * 2) >= target.height())
        scale *= 2;
    return (qint64(size.width()) / scale + 1) * (qint64(size.height()) / scale + 1);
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
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = allocatedSize(data, reader.format(), reader.size());
    // A picture whose size the header does not tell is not decoded: its
    // cost cannot be known beforehand.
    if (!size.isValid() || size.isEmpty()) {
        result.outcome = Outcome::NotAnImage;
        return result;
    }
    if (decodedPixels(size, reader.format(), budget.box, budget.fit) > budget.maxPixels) {
        result.outcome = Outcome::TooManyPixels;
        return result;
    }
    if (budget.box.isValid() && !budget.box.isEmpty()) {
        const QSize target = size.scaled(budget.box, budget.fit);
        if (target.width() < size.width() && target.height() < size.height())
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
