// The redirects a server may answer a download with (artwork comes from
// any host a player names): the input builds the answer of a local server
// (a redirect status, a Location of any kind — relative, the same host by
// another name, another port or scheme, a file, text that is no URL — a
// chain of them, or a plain answer) and the request goes through Network as
// every download does. Checked: the request never reaches another origin
// (every request the server sees names 127.0.0.1 and its port, which a
// redirect to "localhost" would change), the answer comes once, and an
// answer that arrived came from the first origin.
#include "FuzzedInput.h"
#include "shared/Network.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

using fuzzinput::check;

namespace {

class Online final : public Connectivity
{
public:
    bool isOnline() const override { return true; }
};

QTcpServer *server = nullptr;
// The answers the server gives, one per request, in order; the last one
// again once they run out.
QList<QByteArray> answers;
int asked = 0;
QList<QByteArray> hosts;

QString origin()
{
    return u"127.0.0.1:"_qs + QString::number(server->serverPort());
}

QByteArray location(fuzzinput::Bytes &in)
{
    const QByteArray port = QByteArray::number(server->serverPort());
    const QByteArray other = QByteArray::number(quint16(server->serverPort() + 1 + in.below(3)));
    switch (in.below(14)) {
    case 0: return "/next";
    case 1: return "next?x=1";
    case 2: return "//127.0.0.1:" + port + "/next";
    case 3: return "http://127.0.0.1:" + port + "/next";
    case 4: return "http://localhost:" + port + "/next";
    case 5: return "http://127.0.0.1:" + other + "/next";
    case 6: return "https://127.0.0.1:" + port + "/next";
    case 7: return "http://[::1]:" + port + "/next";
    case 8: return "file:///etc/hostname";
    case 9: return "ftp://127.0.0.1:" + port + "/next";
    case 10: return "http://127.0.0.1:" + port + "@localhost:" + port + "/next";
    case 11: return "HTTP://127.0.0.1:" + port + "/NEXT";
    case 12: return "http://2130706433:" + port + "/next";
    default: return in.raw(32).replace('\r', ' ').replace('\n', ' ');
    }
}

QByteArray answer(fuzzinput::Bytes &in)
{
    if (in.below(6) == 0)
        return "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    static const int statuses[] = {301, 302, 303, 307, 308, 300, 305};
    const int status = statuses[in.below(sizeof statuses / sizeof *statuses)];
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\n";
    if (in.below(8) != 0)
        out += "Location: " + location(in) + "\r\n";
    out += "Content-Length: 0\r\nConnection: close\r\n\r\n";
    return out;
}

void serve()
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            const QByteArray request = socket->peek(65536);
            if (!request.contains("\r\n\r\n"))
                return;
            socket->readAll();
            for (const QByteArray &line : request.split('\n')) {
                if (line.toLower().startsWith("host:"))
                    hosts.append(line.mid(5).trimmed());
            }
            const QByteArray reply = answers.isEmpty() ? QByteArray() : answers.at(std::min<qsizetype>(asked, answers.size() - 1));
            ++asked;
            socket->write(reply);
            socket->disconnectFromHost();
        });
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    server = new QTcpServer;
    check(server->listen(QHostAddress::LocalHost));
    QObject::connect(server, &QTcpServer::newConnection, serve);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::Bytes in(data, size);
    answers.clear();
    for (unsigned n = 1 + in.below(4); n > 0; --n)
        answers.append(answer(in));
    asked = 0;
    hosts.clear();

    QNetworkRequest request(QUrl(u"http://"_qs + origin() + u"/start"_qs));
    request.setAttribute(Network::maximumBody, 4096);
    int calls = 0;
    bool ok = false;
    QUrl finalUrl;
    static Online online;
    Network::send(online, request, [&](QNetworkReply &reply) {
        ++calls;
        ok = reply.error() == QNetworkReply::NoError;
        finalUrl = reply.url();
    });
    QDeadlineTimer deadline(60'000);
    while (calls == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    check(calls == 1);
    for (const QByteArray &host : std::as_const(hosts))
        check(host == origin().toLatin1());
    if (ok) {
        check(finalUrl.scheme() == u"http" && finalUrl.host() == u"127.0.0.1"
              && finalUrl.port() == server->serverPort());
    }
    // Nothing more comes.
    QCoreApplication::processEvents();
    check(calls == 1);
    return 0;
}
