#include "Network.h"

#include "shared/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

class SystemConnectivity final : public Connectivity
{
public:
    SystemConnectivity()
    {
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return;
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                &Connectivity::onlineChanged);
    }

    bool isOnline() const override
    {
        const QNetworkInformation *info = QNetworkInformation::instance();
        if (!info)
            return true;
        const auto reach = info->reachability();
        return reach != QNetworkInformation::Reachability::Disconnected;
    }
};

QMutex mutex;
Network::Timeouts currentTimeouts;
QPointer<Connectivity> installedConnectivity;

thread_local QNetworkAccessManager *threadSession = nullptr;

// Aborts `reply` as timed out when the deadline passes first.
void armDeadline(QNetworkReply *reply, QDeadlineTimer deadline)
{
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty("orvo.timedOut", true);
        reply->abort();
    });
    timer->start(std::max<qint64>(0, deadline.remainingTime()));
}

void sendNow(const QNetworkRequest &request, const Network::Done &done, const QByteArray &verb,
             const QByteArray &body, QDeadlineTimer deadline)
{
    QNetworkReply *reply = Network::session().sendCustomRequest(request, verb, body);
    armDeadline(reply, deadline);
    if (const QVariant cap = request.attribute(Network::maximumBody); cap.isValid()) {
        const qint64 maximum = cap.toLongLong();
        const auto check = [reply, maximum] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (reply->bytesAvailable() > maximum || (length.isValid() && length.toLongLong() > maximum)) {
                reply->setProperty("orvo.tooLarge", true);
                reply->abort();
            }
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
        QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        reply->deleteLater();
        // Qt ends a transfer that stalls past the request timeout with
        // abort(), reported as OperationCanceledError; the only other cancel
        // before `done` is the answer-size cap's, which says so itself.
        const bool cancelled = reply->error() == QNetworkReply::OperationCanceledError
                               && !reply->property("orvo.tooLarge").toBool();
        if (cancelled || reply->error() == QNetworkReply::TimeoutError)
            reply->setProperty("orvo.timedOut", true);
        if (reply->property("orvo.timedOut").toBool())
            qCInfo(lcNetwork) << "request timed out:" << reply->url().host();
        done(*reply);
    });
}

} // namespace

namespace Network {

Timeouts timeouts()
{
    QMutexLocker lock(&mutex);
    return currentTimeouts;
}

void setTimeouts(const Timeouts &timeouts)
{
    QMutexLocker lock(&mutex);
    currentTimeouts = timeouts;
}

QNetworkAccessManager &session()
{
    if (!threadSession) {
        threadSession = new QNetworkAccessManager;
        threadSession->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        QThread *thread = QThread::currentThread();
        const QCoreApplication *app = QCoreApplication::instance();
        if (!app || thread != app->thread()) {
            // Another thread's session goes with its thread.
            QNetworkAccessManager *session = threadSession;
            QObject::connect(thread, &QThread::finished, session, [session] { delete session; },
                             Qt::DirectConnection);
        }
    }
    threadSession->setTransferTimeout(int(timeouts().request.count()));
    return *threadSession;
}

Connectivity &connectivity()
{
    if (installedConnectivity)
        return *installedConnectivity;
    static SystemConnectivity *system = new SystemConnectivity;
    return *system;
}

void setConnectivity(Connectivity *chosen)
{
    installedConnectivity = chosen;
}

void send(const QNetworkRequest &request, Done done, const QByteArray &verb, const QByteArray &body)
{
    const QDeadlineTimer deadline(timeouts().resource);
    const QCoreApplication *app = QCoreApplication::instance();
    const bool onMain = app && QThread::currentThread() == app->thread();
    Connectivity *online = onMain ? &connectivity() : nullptr;
    if (!online || online->isOnline()) {
        sendNow(request, done, verb, body, deadline);
        return;
    }

    // Offline: wait for the network, or send at the deadline (where the
    // request then fails as it would have).
    qCInfo(lcNetwork) << "offline: waiting for the network";
    auto *waiter = new QObject(online);
    auto *timer = new QTimer(waiter);
    timer->setSingleShot(true);
    const auto sent = std::make_shared<bool>(false);
    const auto go = [waiter, sent, request, done, verb, body, deadline] {
        if (*sent)
            return;
        *sent = true;
        waiter->deleteLater();
        sendNow(request, done, verb, body, deadline);
    };
    QObject::connect(online, &Connectivity::onlineChanged, waiter, [online, go] {
        if (online->isOnline())
            go();
    });
    QObject::connect(timer, &QTimer::timeout, waiter, go);
    timer->start(std::max<qint64>(0, deadline.remainingTime()));
}

bool timedOut(const QNetworkReply &reply)
{
    return reply.property("orvo.timedOut").toBool();
}

QString failureText(const QNetworkReply &reply)
{
    if (tooLarge(reply))
        return QStringLiteral("réponse trop volumineuse");
    if (timedOut(reply))
        return QStringLiteral("délai d'attente dépassé");
    switch (reply.error()) {
    case QNetworkReply::NoError:
        return {};
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connexion refusée");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("connexion fermée par le serveur");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("serveur introuvable");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("délai d'attente dépassé");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("connexion sécurisée impossible");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("connexion au réseau perdue");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("proxy injoignable");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("redirection refusée");
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("réponse du serveur incompréhensible");
    default:
        return QStringLiteral("erreur réseau");
    }
}

bool tooLarge(const QNetworkReply &reply)
{
    return reply.property("orvo.tooLarge").toBool();
}

} // namespace Network
