#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Loads the artwork bytes behind an MPRIS `mpris:artUrl`: a local regular
// file, or an http(s) address, each capped in size; an address fetch has a
// deadline for the whole download (a server that trickles bytes cannot hold
// it). A redirect is followed only to the same origin (scheme, host and
// port). Only the latest address is loaded: a new load cancels the download of
// the previous one. Any other kind of address gives no artwork.
class ArtworkLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maximumBytes = 4 * 1024 * 1024;
    static constexpr int defaultTimeoutMs = 5000;

    explicit ArtworkLoader(QObject *parent = nullptr);

    // The whole-download deadline of an address.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // Starts loading; `loaded` follows later, also for a failure (empty bytes).
    void load(const QUrl &url);

    // Reads a local file: its bytes when it is a regular file of at most
    // `maximumBytes` bytes, else nothing. Blocking.
    static QByteArray readLocalFile(const QString &path);

    // Whether two addresses share scheme, host and port.
    static bool sameOrigin(const QUrl &a, const QUrl &b);

signals:
    void loaded(const QUrl &url, const QByteArray &bytes);

private:
    QNetworkAccessManager *network();

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_download; // the one download in flight
    int m_timeoutMs = defaultTimeoutMs;
};
