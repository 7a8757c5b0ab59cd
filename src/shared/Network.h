#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>

#include <chrono>
#include <functional>

class QNetworkAccessManager;

// Whether the machine is online, as the system reports it. The default one
// follows QNetworkInformation (NetworkManager) and counts as online when the
// system cannot say; tests hand send() their own.
class Connectivity : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool isOnline() const = 0;

signals:
    void onlineChanged();
};

// The program's HTTP access: every request goes through here.
namespace Network {

// The time-outs of a request; as made, the program's own, which every
// request without time-outs of its own gets.
struct Timeouts {
    // A request fails when no data moves for this long.
    std::chrono::milliseconds request{30'000};
    // A request fails when it is not finished this long after it was made,
    // time spent waiting for the network included.
    std::chrono::milliseconds resource{60'000};
};

// `request` with `timeouts` as its own (its transfer time-out and its
// deadline), unless it has shorter ones already. A client handed time-outs
// in its constructor (tests shorten them) puts them on each request so.
QNetworkRequest timed(QNetworkRequest request, const Timeouts &timeouts);

// The calling thread's session (a QNetworkAccessManager belongs to one
// thread): created on first use in each thread and kept while the thread
// lives. Redirects are followed only within the same scheme, host and port,
// so a token or cookie never travels to another host. Its time-outs are not
// Qt's: send() runs them (on MainQueue for the main thread).
QNetworkAccessManager &session();

// Called once with the finished reply (deleted afterwards), on the thread
// that sent the request.
using Done = std::function<void(QNetworkReply &reply)>;

// Sends `request` through session(). While the machine is offline (the
// system's connectivity) the request waits for the network instead of
// failing at once; a request not finished within the resource timeout, or
// with no data moving for the request timeout (headers or body), is aborted
// (see timedOut). Needs an
// event loop on the calling thread; only the main thread waits for the
// network, other threads send at once. The time-outs of the main thread run
// on MainQueue::shared() (a test's virtual clock); another thread has no
// main queue and uses timers of its own.
void send(const QNetworkRequest &request, Done done, const QByteArray &verb = QByteArrayLiteral("GET"),
          const QByteArray &body = {});
// The same, waiting for `online` while offline (tests hand in their own).
void send(Connectivity &online, const QNetworkRequest &request, Done done,
          const QByteArray &verb = QByteArrayLiteral("GET"), const QByteArray &body = {});

// Whether `reply` ran out of time: the resource timeout, or the request
// timeout (no data moving), which Qt reports as a cancel.
bool timedOut(const QNetworkReply &reply);

// Why `reply` brought no HTTP answer, in French, for the texts a user reads
// (Qt's own error texts are English): "délai d'attente dépassé" for either
// timeout, "serveur introuvable", "connexion refusée", …
QString failureText(const QNetworkReply &reply);

// A request given this attribute (a number of bytes) is aborted as soon as
// its answer grows past that size, before it is all held in memory; see
// tooLarge.
inline constexpr auto maximumBody = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

// A request given this attribute (a number of milliseconds) must be finished
// that long after it was made, when that comes before the resource timeout.
// Its request timeout (no data moving) is QNetworkRequest::transferTimeout
// when set. Both run on MainQueue, like every timer of the program.
inline constexpr auto deadline = QNetworkRequest::Attribute(QNetworkRequest::User + 2);

// Whether `reply` was aborted for an answer larger than its maximumBody.
bool tooLarge(const QNetworkReply &reply);

// The system's connectivity, which send() waits for (main thread; one for
// the process).
Connectivity &connectivity();

} // namespace Network
