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
            if (answer.status == 0 && reply.error() != QNetworkReply::NoError)
                answer.transferError = Network::failureText(reply);
            done(answer);
        },
        verb, body);
}

} // namespace UsageHttp
