#include "BlockingHttp.h"

#include "shared/Network.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace BlockingHttp {

Answer exchange(QNetworkRequest request, const QByteArray &verb, const QByteArray &body)
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    Answer answer;
    QEventLoop loop;
    bool done = false;
    Network::send(
        request,
        [&](QNetworkReply &reply) {
            const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
            answer.status = status.isValid() ? status.toInt() : 0;
            // An aborted reply (a time-out) is closed and has no body.
            if (reply.isOpen())
                answer.body = reply.readAll();
            if (answer.status == 0 && reply.error() != QNetworkReply::NoError) {
                answer.transferError = Network::failureText(reply);
            }
            done = true;
            loop.quit();
        },
        verb, body);
    if (!done)
        loop.exec();
    return answer;
}

} // namespace BlockingHttp
