#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <optional>

// One HTTP exchange made from a worker thread, waited for there: the request
// goes through that thread's Network session (with its timeouts) and a local
// event loop runs until the answer is in. Never call it on the main thread.
//
// Redirects are never followed: a request that carries a token or a cookie
// must not send it on to whatever address an answer names, so a 3xx answer
// comes back as it is and the caller treats it as an unexpected status.
namespace BlockingHttp {

struct Answer {
    // Set when no HTTP answer came (no route, refused, timed out…): a short
    // description for the user, never holding the request's headers.
    std::optional<QString> transferError;
    // The HTTP status; 0 when the answer was not HTTP.
    int status = 0;
    QByteArray body;
};

Answer exchange(QNetworkRequest request, const QByteArray &verb = QByteArrayLiteral("GET"),
                const QByteArray &body = {});

} // namespace BlockingHttp
