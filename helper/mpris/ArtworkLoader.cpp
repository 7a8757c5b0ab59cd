#include "ArtworkLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files are read on a thread of our own, never waited for at exit: a file
// on a hung network mount cannot keep the helper from ending.
QThreadPool &readers()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

} // namespace

ArtworkLoader::ArtworkLoader(QObject *parent)
    : QObject(parent)
{
}

QByteArray ArtworkLoader::readLocalFile(const QString &path)
{
    // Opened without blocking (a FIFO must not hang us), then checked on the
    // descriptor itself, so the file cannot be swapped between check and read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat status{};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maximumBytes) {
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
        bytes.truncate(done); // the file may have shrunk meanwhile
    }
    ::close(fd);
    return bytes;
}

bool ArtworkLoader::sameOrigin(const QUrl &a, const QUrl &b)
{
    const QString scheme = a.scheme().toLower();
    const int defaultPort = scheme == u"https" ? 443 : 80;
    return scheme == b.scheme().toLower() && !a.host().isEmpty()
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort) == b.port(defaultPort);
}

QNetworkAccessManager *ArtworkLoader::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}

void ArtworkLoader::load(const QUrl &url)
{
    if (m_download) {
        // An earlier track's artwork: nobody waits for it any more.
        QNetworkReply *previous = m_download;
        m_download = nullptr;
        previous->disconnect(this);
        previous->abort();
        previous->deleteLater();
    }
    const QString scheme = url.scheme().toLower();
    if (url.isLocalFile()) {
        QPointer<ArtworkLoader> self(this);
        const QString path = url.toLocalFile();
        readers().start([self, url, path] {
            const QByteArray bytes = readLocalFile(path);
            // The loader may be destroyed on the main thread while the file
            // is read: the answer goes to the application object, and only
            // there, on the main thread, is the loader looked for.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, url, bytes] {
                    if (self)
                        emit self->loaded(url, bytes);
                },
                Qt::QueuedConnection);
        });
        return;
    }
    if ((scheme == u"http" || scheme == u"https") && url.isValid() && !url.host().isEmpty()) {
        QNetworkRequest request(url);
        request.setTransferTimeout(m_timeoutMs);
        // Each redirect is looked at: only one to the same origin is followed.
        // A player's address must not make us fetch from another host (an
        // address inside the user's network, a local service).
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(3);
        QNetworkReply *reply = network()->get(request);
        m_download = reply;
        connect(reply, &QNetworkReply::redirected, reply, [reply, url](const QUrl &target) {
            if (sameOrigin(url, reply->url().resolved(target)))
                emit reply->redirectAllowed();
            else
                reply->abort();
        });
        QTimer::singleShot(m_timeoutMs, reply, [reply] { reply->abort(); }); // the whole download's deadline
        auto tooLarge = [reply] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            return (length.isValid() && length.toLongLong() > maximumBytes) || reply->bytesAvailable() > maximumBytes;
        };
        connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
            if (tooLarge())
                reply->abort();
        });
        connect(reply, &QNetworkReply::readyRead, reply, [reply, tooLarge] {
            if (tooLarge())
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
            reply->deleteLater();
            if (m_download == reply)
                m_download = nullptr;
            QByteArray bytes;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300
                && reply->bytesAvailable() <= maximumBytes)
                bytes = reply->readAll();
            emit loaded(url, bytes);
        });
        return;
    }
    // Any other address: no artwork, said on the next turn like the others.
    QMetaObject::invokeMethod(this, [this, url] { emit loaded(url, {}); }, Qt::QueuedConnection);
}
