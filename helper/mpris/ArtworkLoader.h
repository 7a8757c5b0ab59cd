#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;

// Loads the artwork bytes behind an MPRIS `mpris:artUrl`: a local regular
// file, or an http(s) address, each capped in size; an address fetch also
// has a time-out. Any other kind of address gives no artwork.
class ArtworkLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maximumBytes = 4 * 1024 * 1024;
    static constexpr int timeoutMs = 5000;

    explicit ArtworkLoader(QObject *parent = nullptr);

    // Starts loading; `loaded` follows later, also for a failure (empty bytes).
    void load(const QUrl &url);

    // Reads a local file: its bytes when it is a regular file of at most
    // `maximumBytes` bytes, else nothing. Blocking.
    static QByteArray readLocalFile(const QString &path);

signals:
    void loaded(const QUrl &url, const QByteArray &bytes);

private:
    QNetworkAccessManager *network();

    QNetworkAccessManager *m_network = nullptr;
};
