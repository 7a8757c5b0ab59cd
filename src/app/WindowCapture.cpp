#include "WindowCapture.h"

#include "app/CaptureReport.h"
#include "platform/IslandPanel.h"
#include "shared/Log.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QQuickWindow>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace WindowCapture {

namespace {

class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { if (m_fd >= 0) ::close(m_fd); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

// One page the size of the window, in points, with its picture on it.
QByteArray pdf(const QImage &image, const QSizeF &points, const QString &title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(u"Orvo"_s);
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF());
        writer.setPageSize(QPageSize(points, QPageSize::Point));
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        painter.drawImage(QRectF(QPointF(), points), image);
        painter.end();
    }
    return bytes;
}

} // namespace

bool writePrivate(const QString &folder, const QString &name, const QByteArray &bytes)
{
    if (bytes.isEmpty() || name.contains(u'/'))
        return false;
    const Fd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0)
        return false;
    const QByteArray target = QFile::encodeName(name);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = '.' + target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        fd = ::openat(dir.get(), temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0)
        return false;
    const Fd file(fd);
    bool ok = ::fchmod(fd, 0600) == 0;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += n > 0 ? n : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    if (ok)
        ok = ::renameat(dir.get(), temp.constData(), dir.get(), target.constData()) == 0;
    if (!ok)
        ::unlinkat(dir.get(), temp.constData(), 0);
    return ok;
}

void capture(const QString &folder, const IslandModel &model, const Services &services,
             const QList<QWindow *> &windows)
{
    // What was written and what was not, for the log line: a full disk or a
    // folder gone mid-way leaves files missing, and the log says which.
    QStringList written;
    QStringList missing;
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        (writePrivate(folder, name, bytes) ? written : missing).append(name);
    };
    const QString report = CaptureReport::text(model, services, CaptureReport::describe(windows));
    put(u"state.txt"_s, report.toUtf8());

    for (qsizetype n = 0; n < windows.size(); ++n) {
        auto *window = qobject_cast<QQuickWindow *>(windows.at(n));
        if (!window || !window->isVisible() || !window->contentItem())
            continue;
        const QImage image = window->grabWindow();
        if (image.isNull())
            continue;
        const bool island = qobject_cast<IslandPanel *>(window) != nullptr;
        const QString base = island ? u"island"_s : u"window-"_s + QString::number(n);
        put(base + u".png"_s, png(image));
        if (island)
            continue;
        put(base + u".pdf"_s, pdf(image, QSizeF(window->size()), window->title()));
        // The scene at the device pixel ratio, with its alpha, whatever the
        // grab gave.
        const qreal scale = window->devicePixelRatio();
        const QSize pixels = (QSizeF(window->size()) * scale).toSize();
        QImage layers(pixels, QImage::Format_ARGB32_Premultiplied);
        if (layers.isNull())
            continue;
        layers.fill(Qt::transparent);
        {
            QPainter painter(&layers);
            painter.drawImage(QRect(QPoint(), pixels), image);
        }
        put(base + u"-layers.png"_s, png(layers));
    }
    if (missing.isEmpty())
        qCInfo(lcApp).noquote() << "capture written to" << folder << u"("_s + written.join(u", "_s) + u")"_s;
    else if (written.isEmpty())
        qCWarning(lcApp).noquote() << "capture: nothing written to" << folder << "(failed:" << missing.join(u", "_s) + u")"_s;
    else
        qCWarning(lcApp).noquote() << "capture partly written to" << folder << "(written:" << written.join(u", "_s) + u";"_s
                                   << "failed:" << missing.join(u", "_s) + u")"_s;
}

} // namespace WindowCapture
