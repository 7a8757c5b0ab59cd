#include "UsageHttp.h"

#include "shared/Network.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace UsageHttp {

void exchange(QNetworkRequest request, QObject *owner, Done done, const QByteArray &verb, const QByteArray &body)
{
    Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    Network::send(
        request,
        [guard = QPointer<QObject>(owner), done = std::move(done)](QNetworkReply &reply) {
            if (!guard)
                return;
            Answer answer;
            const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
            answer.status = status.isValid() ? status.toInt() : 0;
            // An aborted reply (a time-out) is closed and has no body.
            if (reply.isOpen())
                answer.body = reply.readAll();
            // Not only when no status came: an answer whose body stalls past
            // the time-out, or whose connection drops mid-body, did not
            // arrive either, whatever its headers said.
            const QNetworkReply::NetworkError error = reply.error();
            const bool transferFailed = error != QNetworkReply::NoError
                && (answer.status == 0 || Network::timedOut(reply) || Network::tooLarge(reply)
                    || error < QNetworkReply::ProxyConnectionRefusedError);
            if (transferFailed)
                answer.transferError = Network::failureText(reply);
            done(answer);
        },
        verb, body);
}

} // namespace UsageHttp
