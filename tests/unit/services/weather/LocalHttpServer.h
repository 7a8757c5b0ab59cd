#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QUrl>

// A small HTTP/1.1 server on 127.0.0.1 for client tests: answers each path
// with a fixed status and body, or never answers (a stalled server), and
// records every request it read.
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Answer {
        int status = 200;
        QByteArray body;
        // Reads the request and never answers.
        bool stall = false;
    };
    struct Request {
        // The request target as sent: path and query, still encoded.
        QByteArray target;
        QHash<QByteArray, QByteArray> headers; // lower-case names
    };

    explicit LocalHttpServer(QObject *parent = nullptr);

    // http://127.0.0.1:<port>
    QUrl base() const;
    void answer(const QByteArray &path, const Answer &answer) { m_answers.insert(path, answer); }

    QList<Request> requests;

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
};
