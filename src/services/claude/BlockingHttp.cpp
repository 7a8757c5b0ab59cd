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
            answer.body = reply.readAll();
            if (answer.status == 0 && reply.error() != QNetworkReply::NoError) {
                answer.transferError = Network::timedOut(reply) ? QStringLiteral("délai d'attente dépassé")
                                                                : reply.errorString();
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
