#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A scripted HTTP/1.1 server on 127.0.0.1 for the usage clients' tests. Each
// path answers with a fixed status, headers and body (or never answers, to
// test time-outs); every request is recorded with its headers and body.
// Lives on the main thread: the client under test runs on another one.
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        // Accept the request and never answer.
        bool hang = false;
        // Send the status line and the headers (with the body's length),
        // then nothing more: a body that stalls.
        bool stallBody = false;
    };

    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    // "http://127.0.0.1:<port>"
    QUrl url(const QString &path = {}) const;
    void answer(const QByteArray &path, const Answer &answer);
    // Paths without an answer get 404.
    QList<Request> requests() const { return m_requests; }
    int count(const QByteArray &path) const;

private:
    void read(QTcpSocket *socket);

    QTcpServer *m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
};
