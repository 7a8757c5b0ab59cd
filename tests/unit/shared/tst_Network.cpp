#include "shared/Network.h"

#include "fakes/FakeConnectivity.h"
#include "fakes/LocalHttpServer.h"
#include "fakes/ManualClock.h"
#include "services/usage/UsageHttp.h"
#include "services/weather/ForecastClient.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A scripted HTTP server on 127.0.0.1: `answer` gets each request's path
// and writes what it likes on the socket.
class LocalServer : public QObject
{
public:
    std::function<void(const QByteArray &path, QTcpSocket &socket)> answer;
    QList<QByteArray> paths;

    LocalServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_buffers[socket] += socket->readAll();
                    const QByteArray &buffer = m_buffers[socket];
                    if (!buffer.contains("\r\n\r\n"))
                        return;
                    const QByteArray path = buffer.split(' ').value(1);
                    m_buffers[socket].clear();
                    paths << path;
                    if (answer)
                        answer(path, *socket);
                });
            }
        });
    }

    QUrl url(const QString &path) const
    {
        return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path));
    }

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

void reply(QTcpSocket &socket, const QByteArray &status, const QByteArray &headers, const QByteArray &body)
{
    socket.write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + headers
                 + "\r\n" + body);
}

struct Outcome {
    bool done = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    bool timedOut = false;
    QString failure;
    QByteArray body;
};

Network::Done record(Outcome &outcome)
{
    return [&outcome](QNetworkReply &reply) {
        outcome.done = true;
        outcome.error = reply.error();
        outcome.timedOut = Network::timedOut(reply);
        outcome.failure = Network::failureText(reply);
        if (reply.isOpen())
            outcome.body = reply.readAll();
    };
}

} // namespace

class TestNetwork : public QObject
{
    Q_OBJECT

private:
    FakeConnectivity m_connectivity;
    // Time-outs a case puts on its requests; none: the program's own.
    std::optional<Network::Timeouts> m_timeouts;

    // Sent as a client handed m_timeouts would, waiting on m_connectivity.
    void send(const QNetworkRequest &request, Network::Done done)
    {
        Network::send(m_connectivity, m_timeouts ? Network::timed(request, *m_timeouts) : request, std::move(done));
    }

private slots:
    void init()
    {
        m_connectivity.online = true;
        m_timeouts.reset();
    }

    void defaultsAreThirtyAndSixtySeconds()
    {
        QCOMPARE(Network::Timeouts{}.request, 30s);
        QCOMPARE(Network::Timeouts{}.resource, 60s);
        QCOMPARE(Network::session().transferTimeout(), 0); // Qt's own timer is off: ours run on MainQueue
        QCOMPARE(Network::session().redirectPolicy(), QNetworkRequest::SameOriginRedirectPolicy);
    }

    void answeredRequestArrives()
    {
        LocalServer server;
        server.answer = [](const QByteArray &, QTcpSocket &socket) { reply(socket, "200 OK", {}, "{\"ok\":1}"); };
        Outcome outcome;
        send(QNetworkRequest(server.url(u"/usage"_s)), record(outcome));
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.error, QNetworkReply::NoError);
        QCOMPARE(outcome.body, QByteArray("{\"ok\":1}"));
    }

    void silentServerHitsTheRequestTimeout()
    {
        m_timeouts = Network::Timeouts{150ms, 10s};
        LocalServer server; // accepts, never answers
        Outcome outcome;
        send(QNetworkRequest(server.url(u"/"_s)), record(outcome));
        QTRY_VERIFY_WITH_TIMEOUT(outcome.done, 5000);
        // Qt reports its request timeout as a cancel: it still is a time-out.
        QCOMPARE(outcome.error, QNetworkReply::OperationCanceledError);
        QVERIFY(outcome.timedOut);
        QCOMPARE(outcome.failure, u"délai d'attente dépassé"_s);
    }

    // Both time-outs run on the main queue: on a test's virtual clock they
    // fall due when it is moved, never before.
    void timeoutsRunOnTheMainQueue_data()
    {
        QTest::addColumn<int>("requestMs");
        QTest::addColumn<int>("resourceMs");
        QTest::addColumn<int>("ownDeadlineMs"); // 0: none
        QTest::addColumn<int>("dueMs");
        QTest::newRow("request timeout") << 30000 << 60000 << 0 << 30000;
        QTest::newRow("resource timeout") << 90000 << 60000 << 0 << 60000;
        QTest::newRow("the request's own deadline") << 30000 << 60000 << 5000 << 5000;
    }
    void timeoutsRunOnTheMainQueue()
    {
        QFETCH(int, requestMs);
        QFETCH(int, resourceMs);
        QFETCH(int, ownDeadlineMs);
        QFETCH(int, dueMs);
        m_timeouts = Network::Timeouts{std::chrono::milliseconds(requestMs), std::chrono::milliseconds(resourceMs)};
        ManualClock clock;
        clock.install();
        LocalServer server; // accepts, never answers
        QNetworkRequest request(server.url(u"/"_s));
        if (ownDeadlineMs)
            request.setAttribute(Network::deadline, qint64(ownDeadlineMs));
        Outcome outcome;
        send(request, record(outcome));
        QTRY_COMPARE_WITH_TIMEOUT(server.paths.size(), 1, 10000); // on its way: only the clock is left
        QCOMPARE(clock.pendingCount(), 2);
        clock.advance(std::chrono::milliseconds(dueMs - 1));
        QCoreApplication::processEvents();
        QVERIFY(!outcome.done);
        clock.advance(1ms);
        QTRY_VERIFY_WITH_TIMEOUT(outcome.done, 10000);
        QVERIFY(outcome.timedOut);
        QCOMPARE(outcome.failure, u"délai d'attente dépassé"_s);
        QCOMPARE(clock.pendingCount(), 0); // the other time-out went with the reply
    }

    // A server that sends its status and headers, then stalls the body past
    // the request timeout: every user of Network reads the time-out, not an
    // unreadable answer.
    void bodyStalledAfterTheHeaders_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("Network") << u"network"_s;
        QTest::newRow("usage (Claude and Codex)") << u"usage"_s;
        QTest::newRow("weather") << u"weather"_s;
    }
    void bodyStalledAfterTheHeaders()
    {
        QFETCH(QString, user);
        // Long enough for the headers to arrive first on a loaded machine
        // (the status read below shows they did).
        m_timeouts = Network::Timeouts{3s, 60s};
        LocalHttpServer server;
        LocalHttpServer::Answer stalled;
        stalled.body = QByteArray(1000, '{');
        stalled.stallBody = true;
        server.answer("/v1/forecast", stalled);
        const QUrl url = server.url(u"/v1/forecast"_s);
        QObject owner;
        if (user == u"network") {
            Outcome outcome;
            int status = 0;
            send(QNetworkRequest(url), [&](QNetworkReply &reply) {
                record(outcome)(reply);
                status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            });
            QTRY_VERIFY_WITH_TIMEOUT(outcome.done, 20000);
            QCOMPARE(status, 200);
            QVERIFY(outcome.timedOut);
            QCOMPARE(outcome.failure, u"délai d'attente dépassé"_s);
        } else if (user == u"usage") {
            std::optional<UsageHttp::Answer> answer;
            UsageHttp::exchange(Network::timed(QNetworkRequest(url), *m_timeouts), &owner,
                                [&](const UsageHttp::Answer &a) { answer = a; });
            QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
            QCOMPARE(answer->status, 200);
            QCOMPARE(answer->transferError, std::optional(u"délai d'attente dépassé"_s));
        } else {
            ForecastClient client(server.url(), *m_timeouts);
            std::optional<ForecastClient::Result> result;
            client.fetch(ForecastQuery{48.85, 2.35, u"Paris"_s, false, TemperatureUnit::Celsius}, &owner,
                         [&](const ForecastClient::Result &r) { result = r; });
            QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);
            QVERIFY(!result->snapshot);
            QCOMPARE(result->error, u"délai dépassé"_s);
        }
        QCOMPARE(server.requests().size(), 1);
    }

    void refusedConnectionReadsInFrench()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        QUrl url(u"http://127.0.0.1/"_s);
        url.setPort(probe.serverPort());
        probe.close(); // nothing listens there now
        Outcome outcome;
        send(QNetworkRequest(url), record(outcome));
        QTRY_VERIFY_WITH_TIMEOUT(outcome.done, 5000);
        QVERIFY(!outcome.timedOut);
        QCOMPARE(outcome.failure, u"connexion refusée"_s);
    }

    // An answer past the request's maximumBody is cut off as it arrives: it
    // is too large, not a time-out, and says so.
    void answerPastItsCapIsTooLargeNotATimeout_data()
    {
        QTest::addColumn<bool>("announcesItsLength");
        QTest::newRow("Content-Length over the cap") << true;
        QTest::newRow("chunks without a length") << false;
    }
    void answerPastItsCapIsTooLargeNotATimeout()
    {
        QFETCH(bool, announcesItsLength);
        LocalServer server;
        const QByteArray big(64 * 1024, 'x');
        server.answer = [&](const QByteArray &, QTcpSocket &socket) {
            if (announcesItsLength) {
                reply(socket, "200 OK", {}, big);
                return;
            }
            socket.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
            for (int i = 0; i < 16; ++i)
                socket.write(QByteArray::number(big.size() / 16, 16) + "\r\n" + big.left(big.size() / 16) + "\r\n");
        };
        QNetworkRequest request(server.url(u"/forecast"_s));
        request.setAttribute(Network::maximumBody, qint64(1024));
        Outcome outcome;
        bool tooLarge = false;
        send(request, [&](QNetworkReply &reply) {
            record(outcome)(reply);
            tooLarge = Network::tooLarge(reply);
        });
        QTRY_VERIFY_WITH_TIMEOUT(outcome.done, 5000);
        QVERIFY(tooLarge);
        QVERIFY(!outcome.timedOut);
        QCOMPARE(outcome.failure, u"réponse trop volumineuse"_s);
    }

    void tricklingServerHitsTheResourceTimeout()
    {
        m_timeouts = Network::Timeouts{5s, 300ms};
        LocalServer server;
        QTimer trickle;
        server.answer = [&trickle](const QByteArray &, QTcpSocket &socket) {
            socket.write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
            QObject::connect(&trickle, &QTimer::timeout, &socket, [&socket] { socket.write("x"); });
            trickle.start(20);
        };
        Outcome outcome;
        send(QNetworkRequest(server.url(u"/"_s)), record(outcome));
        QTRY_VERIFY_WITH_TIMEOUT(outcome.done, 5000);
        QVERIFY(outcome.timedOut);
        QCOMPARE(outcome.error, QNetworkReply::OperationCanceledError);
    }

    void redirectsStayOnTheSameHost()
    {
        LocalServer other;
        LocalServer server;
        const QByteArray elsewhere = other.url(u"/steal"_s).toEncoded();
        server.answer = [&](const QByteArray &path, QTcpSocket &socket) {
            if (path == "/here")
                reply(socket, "302 Found", "Location: /there\r\n", {});
            else if (path == "/away")
                reply(socket, "302 Found", "Location: " + elsewhere + "\r\n", {});
            else
                reply(socket, "200 OK", {}, "arrived");
        };
        other.answer = [](const QByteArray &, QTcpSocket &socket) { reply(socket, "200 OK", {}, "stolen"); };

        Outcome same;
        QNetworkRequest withToken(server.url(u"/here"_s));
        withToken.setRawHeader("Authorization", "Bearer secret");
        send(withToken, record(same));
        QTRY_VERIFY(same.done);
        QCOMPARE(same.body, QByteArray("arrived"));

        Outcome away;
        withToken.setUrl(server.url(u"/away"_s));
        send(withToken, record(away));
        QTRY_VERIFY(away.done);
        QVERIFY(away.error != QNetworkReply::NoError);
        QVERIFY(other.paths.isEmpty());
    }

    void offlineRequestWaitsForTheNetwork()
    {
        LocalServer server;
        server.answer = [](const QByteArray &, QTcpSocket &socket) { reply(socket, "200 OK", {}, "late"); };
        m_connectivity.online = false;
        Outcome outcome;
        send(QNetworkRequest(server.url(u"/"_s)), record(outcome));
        QCoreApplication::processEvents();
        QVERIFY(server.paths.isEmpty());

        m_connectivity.set(true);
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.body, QByteArray("late"));
        QCOMPARE(server.paths.size(), 1);
    }

    void offlineRequestIsSentAtTheDeadline()
    {
        m_timeouts = Network::Timeouts{5s, 200ms};
        LocalServer server;
        server.answer = [](const QByteArray &, QTcpSocket &) {};
        m_connectivity.online = false;
        Outcome outcome;
        send(QNetworkRequest(server.url(u"/"_s)), record(outcome));
        QTRY_VERIFY_WITH_TIMEOUT(outcome.done, 5000);
        QVERIFY(outcome.timedOut);
        QCOMPARE(server.paths.size() <= 1, true);
        m_connectivity.set(true); // the request is not sent a second time
        QCoreApplication::processEvents();
        QVERIFY(server.paths.size() <= 1);
    }

    void eachThreadHasItsOwnSession()
    {
        QNetworkAccessManager *main = &Network::session();
        QCOMPARE(&Network::session(), main);
        QPointer<QNetworkAccessManager> other;
        QThread *thread = QThread::create([&] { other = &Network::session(); });
        thread->start();
        QVERIFY(thread->wait(5000));
        delete thread;
        QVERIFY(other.isNull()); // gone with its thread
        QCOMPARE(&Network::session(), main);
    }
};

QTEST_GUILESS_MAIN(TestNetwork)
#include "tst_Network.moc"
