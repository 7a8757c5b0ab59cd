#include "Network.h"

#include "shared/Log.h"
#include "shared/MainQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>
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

thread_local QNetworkAccessManager *threadSession = nullptr;

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// One time-out of a request, restartable. On the main thread it runs on the
// main queue, so that tests run it on their virtual clock; a request of
// another thread (which has no main queue) uses a timer of its own thread.
// Owned by the reply.
class ReplyTimeout final : public QObject
{
public:
    ReplyTimeout(QNetworkReply *reply, std::chrono::milliseconds delay)
        : QObject(reply)
        , m_reply(reply)
        , m_delay(std::max(delay, std::chrono::milliseconds(0)))
    {
        arm();
    }
    ~ReplyTimeout() override { disarm(); }

    void restart()
    {
        disarm();
        arm();
    }
    void stop() { disarm(); }

private:
    void arm()
    {
        if (onMainThread()) {
            m_queue = &MainQueue::shared();
            m_handle = m_queue->schedule(m_delay, [self = QPointer<ReplyTimeout>(this)] {
                if (self) {
                    self->m_handle = 0;
                    self->fire();
                }
            });
            return;
        }
        if (!m_timer) {
            m_timer = new QTimer(this);
            m_timer->setSingleShot(true);
            connect(m_timer, &QTimer::timeout, this, &ReplyTimeout::fire);
        }
        m_timer->start(m_delay);
    }

    void disarm()
    {
        // Only on the queue it was scheduled on (a test may have put its
        // own queue in place or taken it away meanwhile).
        if (m_handle && m_queue == &MainQueue::shared())
            m_queue->cancel(m_handle);
        m_handle = 0;
        if (m_timer)
            m_timer->stop();
    }

    void fire()
    {
        if (m_reply->isFinished())
            return;
        m_reply->setProperty("orvo.timedOut", true);
        m_reply->abort();
    }

    QNetworkReply *m_reply;
    std::chrono::milliseconds m_delay;
    MainQueue *m_queue = nullptr;
    MainQueue::Handle m_handle = 0;
    QTimer *m_timer = nullptr;
};

// The two time-outs of a request: no data moving for `idle` (restarted by
// every sign of progress: headers, data either way), and the deadline.
void armTimeouts(QNetworkReply *reply, std::chrono::milliseconds idle, std::chrono::milliseconds left)
{
    auto *whole = new ReplyTimeout(reply, left);
    auto *moving = new ReplyTimeout(reply, idle);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, moving, &ReplyTimeout::restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, moving, &ReplyTimeout::restart);
    QObject::connect(reply, &QNetworkReply::uploadProgress, moving, &ReplyTimeout::restart);
    QObject::connect(reply, &QNetworkReply::finished, moving, &ReplyTimeout::stop);
    QObject::connect(reply, &QNetworkReply::finished, whole, &ReplyTimeout::stop);
}

void sendNow(QNetworkRequest request, const Network::Done &done, const QByteArray &verb,
             const QByteArray &body, std::chrono::milliseconds left)
{
    // The request's own transfer time-out, else the program's; Qt's own
    // timer (which no test clock reaches) stays off.
    const std::chrono::milliseconds idle = request.transferTimeout() > 0
        ? std::chrono::milliseconds(request.transferTimeout())
        : Network::Timeouts{}.request;
    request.setTransferTimeout(0);
    QNetworkReply *reply = Network::session().sendCustomRequest(request, verb, body);
    armTimeouts(reply, idle, left);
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
        if (reply->error() == QNetworkReply::TimeoutError)
            reply->setProperty("orvo.timedOut", true);
        if (reply->property("orvo.timedOut").toBool())
            qCInfo(lcNetwork) << "request timed out:" << reply->url().host();
        done(*reply);
    });
}

std::chrono::milliseconds deadlineOf(const QNetworkRequest &request)
{
    std::chrono::milliseconds resource = Network::Timeouts{}.resource;
    if (const QVariant own = request.attribute(Network::deadline); own.isValid())
        resource = std::min(resource, std::chrono::milliseconds(own.toLongLong()));
    return resource;
}

// Sends at once, or once `online` (none: do not wait) is online again.
void sendWhenOnline(Connectivity *online, const QNetworkRequest &request, Network::Done done,
                    const QByteArray &verb, const QByteArray &body)
{
    // Sent at once, the request has its whole time: the deadline is counted
    // by the main queue's clock from here, never by another clock, so a test's
    // virtual clock reaches it exactly.
    const std::chrono::milliseconds whole = deadlineOf(request);
    if (!online || online->isOnline()) {
        sendNow(request, done, verb, body, whole);
        return;
    }

    // Offline: wait for the network, or send at the deadline (where the
    // request then fails as it would have).
    qCInfo(lcNetwork) << "offline: waiting for the network";
    auto *waiter = new QObject(online);
    MainQueue *queue = &MainQueue::shared();
    const auto state = std::make_shared<std::pair<bool, MainQueue::Handle>>(false, 0);
    // The wait comes out of the request's time: back online, it has what is
    // left; at the deadline, none (it then fails as it would have).
    const QDeadlineTimer waited(whole);
    const auto go = [waiter, state, queue, request, done, verb, body, waited](bool atDeadline) {
        if (state->first)
            return;
        state->first = true;
        if (state->second && queue == &MainQueue::shared())
            queue->cancel(state->second);
        waiter->deleteLater();
        const auto left = atDeadline ? std::chrono::milliseconds(0)
                                     : std::chrono::milliseconds(std::max<qint64>(0, waited.remainingTime()));
        sendNow(request, done, verb, body, left);
    };
    QObject::connect(online, &Connectivity::onlineChanged, waiter, [online, go] {
        if (online->isOnline())
            go(false);
    });
    state->second = queue->schedule(whole, [go, state] {
        state->second = 0;
        go(true);
    });
}

} // namespace

namespace Network {

QNetworkRequest timed(QNetworkRequest request, const Timeouts &timeouts)
{
    const qint64 idle = timeouts.request.count();
    if (request.transferTimeout() <= 0 || request.transferTimeout() > idle)
        request.setTransferTimeout(int(std::clamp<qint64>(idle, 1, std::numeric_limits<int>::max())));
    qint64 whole = timeouts.resource.count();
    if (const QVariant own = request.attribute(deadline); own.isValid())
        whole = std::min(whole, own.toLongLong());
    request.setAttribute(deadline, whole);
    return request;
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
    return *threadSession;
}

Connectivity &connectivity()
{
    static SystemConnectivity *system = new SystemConnectivity;
    return *system;
}

void send(const QNetworkRequest &request, Done done, const QByteArray &verb, const QByteArray &body)
{
    sendWhenOnline(onMainThread() ? &connectivity() : nullptr, request, std::move(done), verb, body);
}

void send(Connectivity &online, const QNetworkRequest &request, Done done, const QByteArray &verb,
          const QByteArray &body)
{
    sendWhenOnline(onMainThread() ? &online : nullptr, request, std::move(done), verb, body);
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
