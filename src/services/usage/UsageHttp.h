#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <functional>
#include <optional>

class QObject;

// One HTTP exchange of a usage fetch, sent through Network on the main
// thread; its answer comes back there, reduced to what the fetches read.
//
// Redirects are never followed: a request that carries a token or a cookie
// must not send it on to whatever address an answer names, so a 3xx answer
// comes back as it is and the caller treats it as an unexpected status.
namespace UsageHttp {

struct Answer {
    // Set when no whole HTTP answer came (no route, refused, timed out, also
    // after the headers…): a short description for the user, never holding
    // the request's headers.
    std::optional<QString> transferError;
    // The HTTP status; 0 when the answer was not HTTP.
    int status = 0;
    QByteArray body;
};

using Done = std::function<void(const Answer &)>;

// Main thread only. `done` is not called once `owner` is gone.
void exchange(QNetworkRequest request, QObject *owner, Done done, const QByteArray &verb = QByteArrayLiteral("GET"),
              const QByteArray &body = {});

} // namespace UsageHttp
