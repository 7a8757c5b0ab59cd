#include "fakes/FakeKdeConnect.h"
#include "fakes/ManualClock.h"
#include "fakes/ModelChanges.h"
#include "fakes/RecordingSounds.h"
#include "fakes/TestMain.h"
#include "services/shelf/KdeConnectSharing.h"
#include "services/shelf/NearbySharing.h"
#include "services/shelf/SharedCopyReaper.h"
#include "services/shelf/ShelfDropItem.h"
#include "services/shelf/ShelfFiles.h"
#include "services/shelf/ShelfItemCodec.h"
#include "services/shelf/ShelfService.h"
#include "services/shelf/ShelfThumbnailer.h"
#include "shared/BoundedImage.h"
#include "shared/DecodeLane.h"
#include "shared/UserDefaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>
#include <QtTest>

#include <glib.h>

#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A temporary home: XDG data, cache and config folders inside one folder.
class TempHome
{
public:
    TempHome()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"data"_s)));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(u"cache"_s)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(u"config"_s)));
        QDir().mkpath(dir.filePath(u"docs"_s));
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString file(const QString &name, const QByteArray &content = "x") const
    {
        const QString p = dir.filePath(u"docs/"_s + name);
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return p;
    }
    QTemporaryDir dir;
};

// The URI and the cache name GLib gives a file (and with them every
// thumbnailer of the desktop), made by GLib itself.
QString glibUri(const QString &path)
{
    gchar *uri = g_filename_to_uri(QFile::encodeName(path).constData(), nullptr, nullptr);
    const QString text = QString::fromUtf8(uri);
    g_free(uri);
    return text;
}

QString glibCacheName(const QString &path)
{
    const QByteArray uri = glibUri(path).toUtf8();
    gchar *md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.constData(), uri.size());
    const QString text = QString::fromLatin1(md5) + QStringLiteral(".png");
    g_free(md5);
    return text;
}

QByteArray pngBytes(int w = 300, int h = 200)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

// A PNG whose header announces `side` × `side` pixels: a few hundred bytes
// that would unpack to gigabytes.
QByteArray pngBomb(quint32 side)
{
    auto be32 = [](quint32 v) -> QByteArray {
        const quint32 big = qToBigEndian(v);
        return QByteArray(reinterpret_cast<const char *>(&big), 4);
    };
    auto chunk = [&](const QByteArray &kind, const QByteArray &data) -> QByteArray {
        return be32(quint32(data.size())) + kind + data + be32(pngCrc(kind + data));
    };
    const QByteArray header = be32(side) + be32(side) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray rows = qCompress(QByteArray(qsizetype(side) * 3 + 1, '\0'), 9).mid(4); // zlib stream of one row
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", rows) + chunk("IEND", {});
}

QByteArray jpegBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 60);
    return bytes;
}

// Runs `work` on a thread of its own and waits up to `ms` for it; false when
// it did not end (the thread is then left behind, blocked).
bool endsWithin(std::function<void()> work, int ms)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread([work = std::move(work), done] {
        work();
        done->set_value();
    }).detach();
    return ended.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
}

QString makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
}

// Nearby sharing that answers at once as told.
class ScriptedSharing final : public NearbySharing
{
public:
    explicit ScriptedSharing(bool answer) : answer(answer) {}
    void devices(Devices reply) override { reply(reachable); }
    void share(const QList<QUrl> &files, const QString &deviceId, Done done) override
    {
        sent.append(files);
        sentTo.append(deviceId);
        done(answer);
    }
    bool answer;
    QList<Device> reachable{{u"phone"_s, u"Pixel"_s}};
    QList<QList<QUrl>> sent;
    QStringList sentTo;
};

struct Resolution {
    QList<QUrl> urls;
    QStringList copies;
    bool mainThread = false;
    int calls = 0;
};

Resolution resolveNow(const QList<ShelfDropItem> &items)
{
    auto result = std::make_shared<Resolution>();
    ShelfService::resolve(items, [result](const QList<QUrl> &urls, const QStringList &copies) {
        result->urls = urls;
        result->copies = copies;
        result->mainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        ++result->calls;
    });
    [&] { QTRY_COMPARE_WITH_TIMEOUT(result->calls, 1, 10000); }();
    return *result;
}

ShelfItem itemAt(const QString &path, qint64 ms = 1700000000123)
{
    ShelfItem item;
    item.path = path;
    item.addedAt = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return item;
}

} // namespace

// MARK: stored format

class TestShelfStoredFormat : public QObject
{
    Q_OBJECT
private slots:
    void writesTheFormatByteForByte()
    {
        ShelfItem a = itemAt(u"/home/anne/Documents/Devis 2026.pdf"_s, (ShelfItemCodec::referenceOffsetSeconds + 800000000) * 1000 + 250);
        a.id = QUuid::fromString(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s);
        ShelfItem b = itemAt(u"/tmp/a\"b\\c\u00e9\n"_s, ShelfItemCodec::referenceOffsetSeconds * 1000 + 1000);
        b.id = QUuid::fromString(u"7C9E6679-7425-40DE-944B-E07FC1F90AE7"_s);
        const QByteArray expected =
            "[{\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\",\"path\":\"\\/home\\/anne\\/Documents\\/Devis 2026.pdf\","
            "\"addedAt\":800000000.25},"
            "{\"id\":\"7C9E6679-7425-40DE-944B-E07FC1F90AE7\",\"path\":\"\\/tmp\\/a\\\"b\\\\c\xc3\xa9\\n\",\"addedAt\":1}]";
        QCOMPARE(ShelfItemCodec::encode({a, b}), expected);
        QCOMPARE(ShelfItemCodec::encode({}), QByteArray("[]"));
        // And back.
        const auto decoded = ShelfItemCodec::decode(expected);
        QVERIFY(decoded);
        QCOMPARE(*decoded, (QList<ShelfItem>{a, b}));
    }

    void readsVariants_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("path");
        QTest::newRow("keys in another order, unknown key, plain slashes, integer date, lower-case id")
            << QByteArray(R"([{"addedAt":5,"extra":[1],"path":"/a/b","id":"0f8fad5b-d9cb-469f-a165-70867728950e"}])")
            << true << u"/a/b"_s;
        QTest::newRow("pretty-printed") << QByteArray("[\n  {\n \"id\" : \"0F8FAD5B-D9CB-469F-A165-70867728950E\", \"path\" : \"\\/x\", \"addedAt\" : -3.5 }\n]")
                                        << true << u"/x"_s;
        QTest::newRow("empty array") << QByteArray("[]") << true << QString();
        QTest::newRow("missing addedAt") << QByteArray(R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","path":"/x"}])") << false << QString();
        QTest::newRow("id not a UUID") << QByteArray(R"([{"id":"nope","path":"/x","addedAt":1}])") << false << QString();
        QTest::newRow("id in braces") << QByteArray(R"([{"id":"{0F8FAD5B-D9CB-469F-A165-70867728950E}","path":"/x","addedAt":1}])") << false << QString();
        QTest::newRow("date as text") << QByteArray(R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","path":"/x","addedAt":"1"}])") << false << QString();
        QTest::newRow("path not a string") << QByteArray(R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","path":7,"addedAt":1}])") << false << QString();
        QTest::newRow("one bad object spoils the list")
            << QByteArray(R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","path":"/x","addedAt":1},3])") << false << QString();
        QTest::newRow("not an array") << QByteArray(R"({"id":"x"})") << false << QString();
        QTest::newRow("broken JSON") << QByteArray("[{") << false << QString();
        QTest::newRow("date out of range") << QByteArray(R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","path":"/x","addedAt":1e300}])") << false << QString();
    }
    void readsVariants()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(QString, path);
        const auto decoded = ShelfItemCodec::decode(json);
        QCOMPARE(bool(decoded), readable);
        if (decoded && !path.isEmpty())
            QCOMPARE(decoded->value(0).path, path);
    }
};

// MARK: service

class TestShelfService : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempHome> home;
    std::unique_ptr<UserDefaults> defaults;
    ScriptedSharing *sharing = nullptr;
    std::unique_ptr<ShelfService> shelf;
    std::optional<RecordingSounds> sounds;

    void makeShelf(bool shareAnswer = true)
    {
        auto scripted = std::make_unique<ScriptedSharing>(shareAnswer);
        sharing = scripted.get();
        shelf = std::make_unique<ShelfService>(*defaults, std::move(scripted));
    }
    QByteArray stored() const { return defaults->dataValue(ShelfService::key).value_or("<none>"); }
    QStringList paths() const
    {
        QStringList out;
        for (const ShelfItem &item : shelf->items())
            out.append(item.path);
        return out;
    }

private slots:
    void init()
    {
        home = std::make_unique<TempHome>();
        defaults = std::make_unique<UserDefaults>(home->path(u"config/Orvo"_s));
        sounds.emplace();
        makeShelf();
    }
    void cleanup()
    {
        DecodeLane::thumbnails().waitForIdle(10000);
        shelf.reset();
        sounds.reset();
        defaults.reset();
        home.reset();
    }

    void folderIsUnderXdgDataHome()
    {
        QCOMPARE(ShelfService::folder(), home->path(u"data/Orvo/Etagere"_s));
        QVERIFY(QFileInfo(ShelfService::folder()).isDir());
    }

    // Mend: copies of dropped attachments were readable by other users.
    void folderAndCopiesArePrivate()
    {
        // A folder made readable by an earlier version is tightened.
        QVERIFY(QFile::setPermissions(ShelfService::folder(), QFileDevice::Permissions(0x7755)));
        const QString folder = ShelfService::folder();
        const QString copy = ShelfFiles::createCopy(u"pièce jointe.pdf"_s, "%PDF");
        struct stat status{};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0700u);
        QCOMPARE(::stat(QFile::encodeName(copy).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0600u);
    }

    // Mend: a named pipe on the shelf blocked a thread for ever; a device
    // could do anything when opened.
    void onlyFilesAndFoldersGoOnTheShelf_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("taken");
        QTest::newRow("regular file") << u"file"_s << true;
        QTest::newRow("folder") << u"folder"_s << true;
        QTest::newRow("link to a file") << u"link"_s << true;
        QTest::newRow("named pipe") << u"fifo"_s << false;
        QTest::newRow("socket") << u"socket"_s << false;
        QTest::newRow("device") << u"device"_s << false;
        QTest::newRow("link to a pipe") << u"link-fifo"_s << false;
    }
    void onlyFilesAndFoldersGoOnTheShelf()
    {
        QFETCH(QString, kind);
        QFETCH(bool, taken);
        QString path;
        int socketFd = -1;
        if (kind == u"file") {
            path = home->file(u"a.png"_s, pngBytes());
        } else if (kind == u"folder") {
            path = home->path(u"docs/dossier"_s);
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"link") {
            path = home->path(u"docs/lien"_s);
            QVERIFY(QFile::link(home->file(u"cible.txt"_s), path));
        } else if (kind == u"fifo") {
            path = makeFifo(home->path(u"docs/tube.png"_s));
        } else if (kind == u"socket") {
            path = home->path(u"docs/prise"_s);
            socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(path);
            QVERIFY(size_t(name.size()) < sizeof(address.sun_path));
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        } else if (kind == u"device") {
            path = u"/dev/zero"_s;
        } else if (kind == u"link-fifo") {
            path = home->path(u"docs/lien-tube"_s);
            QVERIFY(QFile::link(makeFifo(home->path(u"docs/tube2"_s)), path));
        }
        QVERIFY(!path.isEmpty());
        QSignalSpy status(shelf.get(), &ShelfService::statusChanged);
        QCOMPARE(shelf->add({QUrl::fromLocalFile(path)}), taken ? 1 : 0);
        if (taken) {
            QCOMPARE(status.size(), 0);
        } else {
            QCOMPARE(stored(), QByteArray("<none>"));
            QCOMPARE(shelf->status(), ShelfService::notAFileText({QFileInfo(path).fileName()}));
        }
        // Nothing that is not a regular file is ever opened for a thumbnail.
        QVERIFY(endsWithin([path] { ShelfThumbnailer::thumbnail(path); }, 5000));
        if (socketFd >= 0)
            ::close(socketFd);
    }

    // Pipes put where stored items were (or stored by an older version) are
    // dropped at start and never opened.
    void storedPipesAreDroppedAtStart()
    {
        QList<ShelfItem> stored;
        for (int i = 0; i < 9; ++i)
            stored.append(itemAt(makeFifo(home->path(u"docs/tube %1.png"_s.arg(i)))));
        const QString png = home->file(u"photo.png"_s, pngBytes(400, 300));
        stored.append(itemAt(png));
        defaults->setData(ShelfService::key, ShelfItemCodec::encode(stored));
        shelf->start();
        QCOMPARE(paths(), QStringList{png});
        QTRY_COMPARE_WITH_TIMEOUT(shelf->thumbnail(png).size(), QSize(128, 96), 10000);
        QVERIFY(DecodeLane::thumbnails().waitForIdle(10000));
    }

    void addsInOrderOnceEachAndStores()
    {
        const QString a = home->file(u"a.txt"_s), b = home->file(u"b.txt"_s), c = home->file(u"c.txt"_s);
        QSignalSpy spy(shelf.get(), &ShelfService::itemsChanged);
        QCOMPARE(shelf->add({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(a)}), 2);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(shelf->add({QUrl::fromLocalFile(c)}), 1);
        QCOMPARE(paths(), (QStringList{a, b, c}));
        QCOMPARE(ShelfItemCodec::decode(stored()).value(), shelf->items());

        // Again, with dot components, a web URL and a missing file: nothing.
        const QByteArray before = stored();
        const QString dotted = home->path(u"docs/./x/../a.txt"_s);
        QCOMPARE(shelf->add({QUrl::fromLocalFile(dotted), QUrl(u"https://example.org/a.txt"_s),
                             QUrl::fromLocalFile(home->path(u"docs/gone.txt"_s))}),
                 0);
        QCOMPARE(stored(), before);
        QCOMPARE(spy.count(), 2);
    }

    // QML sees the items as rows: what was added is inserted, what was taken
    // off removed, and the rows that stayed are left alone.
    void itemModelChangesRowByRow()
    {
        const QString a = home->file(u"a.txt"_s), b = home->file(u"b.txt"_s), c = home->file(u"c.txt"_s);
        ValueListModel *model = shelf->itemModel();
        ModelChanges changes(model);

        QCOMPARE(shelf->add({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}), 2);
        QCOMPARE(changes.take(), QStringList{u"insert 0-1"_s});
        QCOMPARE(shelf->add({QUrl::fromLocalFile(c)}), 1);
        QCOMPARE(changes.take(), QStringList{u"insert 2-2"_s});
        QCOMPARE(model->get(2).value(u"path"_s).toString(), c);
        QCOMPARE(model->get(2).value(u"name"_s).toString(), u"c.txt"_s);
        QCOMPARE(model->get(2).value(u"key"_s).toString(), shelf->items().at(2).idText());

        shelf->removeId(shelf->items().at(1).idText());
        QCOMPARE(changes.take(), QStringList{u"remove 1-1"_s});
        QCOMPARE(model->count(), 2);
        QCOMPARE(model->get(1).value(u"path"_s).toString(), c);

        shelf->clear();
        QCOMPARE(changes.take(), QStringList{u"remove 0-1"_s});
    }

    void storesTheCleanedPath()
    {
        home->file(u"d.txt"_s);
        QDir().mkpath(home->path(u"docs/sub"_s));
        QCOMPARE(shelf->add({QUrl::fromLocalFile(home->path(u"docs/sub/../d.txt"_s))}), 1);
        QCOMPARE(paths(), QStringList{home->path(u"docs/d.txt"_s)});
    }

    void startLoadsOnceAndDropsVanishedFiles()
    {
        const QString kept = home->file(u"kept.txt"_s);
        const QList<ShelfItem> list{itemAt(kept), itemAt(home->path(u"docs/vanished.txt"_s)), itemAt(u"relative/file.txt"_s)};
        const QByteArray bytes = ShelfItemCodec::encode(list);
        defaults->setData(ShelfService::key, bytes);
        shelf->start();
        QCOMPARE(paths(), QStringList{kept});
        QCOMPARE(shelf->items().first().id, list.first().id);
        QCOMPARE(stored(), bytes); // not rewritten by loading
        defaults->setData(ShelfService::key, "[]");
        shelf->start(); // a second start reads nothing
        QCOMPARE(paths(), QStringList{kept});
    }

    void unreadableStoredListLoadsEmptyAndStays()
    {
        const QByteArray bad = R"([{"id":"nope","path":"/x","addedAt":1}])";
        defaults->setData(ShelfService::key, bad);
        shelf->start();
        QVERIFY(shelf->items().isEmpty());
        QCOMPARE(stored(), bad);
    }

    // Mend: only a file whose resolved folder is the shelf folder itself is
    // ever deleted; no stored path can point removal elsewhere.
    void ownedCopyTest_data()
    {
        QTest::addColumn<QString>("relative"); // to the shelf folder
        QTest::addColumn<bool>("owned");
        QTest::newRow("copy in the folder") << u"copy.png"_s << true;
        QTest::newRow("dot-dot out of the folder") << u"../outside.txt"_s << false;
        QTest::newRow("dot-dot in and back") << u"../Etagere/copy.png"_s << false;
        QTest::newRow("sub-folder of the folder") << u"sub/inner.txt"_s << false;
        QTest::newRow("prefix-alike folder") << u"../Etagere-autre/x.txt"_s << false;
        QTest::newRow("through a link to outside") << u"link/outside2.txt"_s << false;
    }
    void ownedCopyTest()
    {
        QFETCH(QString, relative);
        QFETCH(bool, owned);
        const QString folder = ShelfService::folder();
        QDir().mkpath(folder + u"/sub"_s);
        QDir().mkpath(folder + u"/../Etagere-autre"_s);
        QDir().mkpath(home->path(u"elsewhere"_s));
        QFile::link(home->path(u"elsewhere"_s), folder + u"/link"_s);
        const QString path = folder + u'/' + relative;
        QFile f(path);
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
        f.close();
        QCOMPARE(ShelfFiles::isOwnedCopy(path), owned);

        ShelfItem item = itemAt(path);
        shelf->setItems({item});
        shelf->remove(item);
        QCOMPARE(QFileInfo::exists(path), !owned);
    }

    void removeAndClearDeleteOnlyOwnedCopies()
    {
        const QString outside = home->file(u"mine.txt"_s);
        const QString copy = ShelfFiles::createCopy(u"copy.txt"_s, "data");
        const QString copy2 = ShelfFiles::createCopy(u"copy2.txt"_s, "data");
        QCOMPARE(shelf->add({QUrl::fromLocalFile(outside), QUrl::fromLocalFile(copy), QUrl::fromLocalFile(copy2)}), 3);

        shelf->remove(shelf->items().at(0));
        QVERIFY(QFileInfo::exists(outside));
        shelf->remove(shelf->items().at(0));
        QVERIFY(!QFileInfo::exists(copy));
        QCOMPARE(paths(), QStringList{copy2});

        QCOMPARE(shelf->add({QUrl::fromLocalFile(outside)}), 1);
        shelf->clear();
        QVERIFY(shelf->items().isEmpty());
        QVERIFY(shelf->thumbnails().isEmpty());
        QVERIFY(QFileInfo::exists(outside));
        QVERIFY(!QFileInfo::exists(copy2));
        QCOMPARE(stored(), QByteArray("[]"));
    }

    void copyNames_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("png three times") << u"Capture"_s << u"image/png"_s
                                         << QStringList{u"Capture.png"_s, u"Capture 2.png"_s, u"Capture 3.png"_s};
        QTest::newRow("name with its extension") << u"rapport.pdf"_s << u"application/pdf"_s << QStringList{u"rapport.pdf"_s};
        QTest::newRow("case-sensitive extension") << u"photo.JPG"_s << u"image/jpeg"_s << QStringList{u"photo.JPG.jpg"_s};
        QTest::newRow("slash in the name") << u"a/b"_s << u"image/png"_s << QStringList{u"a-b.png"_s};
        QTest::newRow("no name, no extension") << QString() << u"application/octet-stream"_s
                                               << QStringList{u"Élément déposé"_s, u"Élément déposé 2"_s};
        QTest::newRow("dot-dot name") << u".."_s << u"text/plain"_s << QStringList{u"...txt"_s};
    }
    void copyNames()
    {
        QFETCH(QString, suggested);
        QFETCH(QString, mime);
        QFETCH(QStringList, names);
        QStringList made;
        for (int i = 0; i < names.size(); ++i) {
            const Resolution r = resolveNow({ShelfDropItem::bytes(mime, "data", suggested)});
            QCOMPARE(r.copies.size(), 1);
            made.append(QFileInfo(r.copies.first()).fileName());
            QCOMPARE(QFileInfo(r.copies.first()).absolutePath(), ShelfService::folder());
        }
        QCOMPARE(made, names);
    }

    // Mend: two items of one drop with the same name never overwrite or
    // lose each other; an existing file or link is never written through.
    void copiesAreExclusive()
    {
        const QString folder = ShelfService::folder();
        const QString victim = home->file(u"victim.txt"_s, "keep me");
        QVERIFY(QFile::link(victim, folder + u"/note.txt"_s));
        const Resolution r = resolveNow({ShelfDropItem::bytes(u"text/plain"_s, "one", u"note"_s),
                                         ShelfDropItem::bytes(u"text/plain"_s, "two", u"note"_s)});
        QCOMPARE(r.copies, (QStringList{folder + u"/note 2.txt"_s, folder + u"/note 3.txt"_s}));
        QFile one(r.copies.at(0)), two(r.copies.at(1)), kept(victim);
        QVERIFY(one.open(QIODevice::ReadOnly) && two.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly));
        QCOMPARE(one.readAll(), QByteArray("one"));
        QCOMPARE(two.readAll(), QByteArray("two"));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
    }

    void resolveCompletesInOrderOnTheMainThread()
    {
        QList<int> order;
        QList<bool> onMain;
        const QString file = home->file(u"f.txt"_s);
        for (int i = 0; i < 5; ++i) {
            QList<ShelfDropItem> items;
            if (i % 2)
                items = {ShelfDropItem::file(QUrl::fromLocalFile(file))};
            else
                items = {ShelfDropItem::bytes(u"image/png"_s, QByteArray(200000 * (5 - i), 'x'), u"big"_s)};
            ShelfService::resolve(items, [&order, &onMain, i](const QList<QUrl> &, const QStringList &) {
                order.append(i);
                onMain.append(QThread::currentThread() == QCoreApplication::instance()->thread());
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 5, 10000);
        QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4}));
        QVERIFY(!onMain.contains(false));

        const Resolution none = resolveNow({});
        QCOMPARE(none.calls, 1);
        QVERIFY(none.mainThread);
        QVERIFY(none.urls.isEmpty());
    }

    void dropItemsFromMimeData()
    {
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(u"/a/b.txt"_s), QUrl(u"https://example.org/"_s)});
        files.setText(u"ignored"_s);
        QCOMPARE(ShelfDropItem::fromMimeData(files),
                 (QList<ShelfDropItem>{ShelfDropItem::file(QUrl::fromLocalFile(u"/a/b.txt"_s))}));

        QMimeData image;
        image.setData(u"UTF8_STRING"_s, "x");
        image.setData(u"application/x-qt-image"_s, "x");
        image.setData(u"image/png"_s, pngBytes(4, 4));
        image.setData(u"application/x-kde-suggestedfilename"_s, "Capture");
        const QList<ShelfDropItem> items = ShelfDropItem::fromMimeData(image);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().mimeType, u"image/png"_s);
        QCOMPARE(items.first().suggestedName, u"Capture"_s);
        QCOMPARE(items.first().data, pngBytes(4, 4));

        QMimeData nothing;
        nothing.setData(u"TARGETS"_s, "x");
        QVERIFY(ShelfDropItem::fromMimeData(nothing).isEmpty());
    }

    // Mend: a browser's image drag (its address plus the image) was accepted
    // and added nothing.
    void browserDragsGiveTheirData_data()
    {
        QTest::addColumn<QStringList>("formats"); // in the drag's order; "uri" is the web address
        QTest::addColumn<QString>("type");         // of the one data item; empty: none
        QTest::newRow("address and image") << QStringList{u"uri"_s, u"image/png"_s} << u"image/png"_s;
        QTest::newRow("as a browser offers it")
            << QStringList{u"text/x-moz-url"_s, u"uri"_s, u"text/html"_s, u"text/plain"_s, u"image/png"_s} << u"image/png"_s;
        QTest::newRow("address and text") << QStringList{u"uri"_s, u"text/plain"_s} << u"text/plain"_s;
        QTest::newRow("address alone") << QStringList{u"uri"_s} << QString();
    }
    void browserDragsGiveTheirData()
    {
        QFETCH(QStringList, formats);
        QFETCH(QString, type);
        QMimeData drag;
        for (const QString &format : formats) {
            if (format == u"uri")
                drag.setUrls({QUrl(u"https://photos.example.org/photo.png"_s)});
            else
                drag.setData(format, format == u"image/png" ? pngBytes(4, 4) : QByteArray("https://photos.example.org/photo.png"));
        }
        const QList<ShelfDropItem> items = ShelfDropItem::fromMimeData(drag);
        QCOMPARE(items.size(), type.isEmpty() ? 0 : 1);
        if (type.isEmpty())
            return;
        QCOMPARE(items.first().mimeType, type);
        QVERIFY(!items.first().isFile());

        // On the shelf: one copy of the data.
        const Resolution r = resolveNow(items);
        QCOMPARE(shelf->add(r.urls), 1);
        QVERIFY(ShelfFiles::isOwnedCopy(shelf->items().first().path));

        // A file URL still wins over the data.
        drag.setUrls({QUrl(u"https://photos.example.org/photo.png"_s), QUrl::fromLocalFile(u"/a/photo.png"_s)});
        QCOMPARE(ShelfDropItem::fromMimeData(drag),
                 QList<ShelfDropItem>{ShelfDropItem::file(QUrl::fromLocalFile(u"/a/photo.png"_s))});
    }

    void thumbnailReplacesTheIconAndNeverReturnsAfterRemoval()
    {
        const QString png = home->file(u"pic.png"_s, pngBytes(400, 300));
        QCOMPARE(shelf->add({QUrl::fromLocalFile(png)}), 1);
        QVERIFY(shelf->thumbnails().contains(png)); // the icon, at once
        QTRY_COMPARE_WITH_TIMEOUT(shelf->thumbnail(png).size(), QSize(128, 96), 10000);

        // Removed before its thumbnail arrives: the late thumbnail is dropped.
        const QString late = home->file(u"late.png"_s, pngBytes(400, 300));
        QCOMPARE(shelf->add({QUrl::fromLocalFile(late)}), 1);
        shelf->remove(shelf->items().last());
        QVERIFY(DecodeLane::thumbnails().waitForIdle(10000));
        QCoreApplication::processEvents(); // what the lane posted before it went idle has run
        QVERIFY(!shelf->thumbnails().contains(late));
    }

    void thumbnailFromTheFreedesktopCache()
    {
        // Written by another thumbnailer, under GLib's name for the file.
        const QString doc = home->file(u"doc [1]; é.pdf"_s, "%PDF-1.4");
        const QString uri = glibUri(doc);
        const QString mtime = QString::number(QFileInfo(doc).lastModified().toSecsSinceEpoch());
        QImage thumb(128, 96, QImage::Format_ARGB32);
        thumb.fill(Qt::blue);
        thumb.setText(u"Thumb::URI"_s, uri);
        thumb.setText(u"Thumb::MTime"_s, mtime);
        const QString cache = ShelfThumbnailer::cachePath(doc, u"normal"_s);
        QCOMPARE(cache, home->path(u"cache/thumbnails/normal/"_s) + glibCacheName(doc));
        QDir().mkpath(QFileInfo(cache).absolutePath());
        QVERIFY(thumb.save(cache, "PNG"));
        QCOMPARE(ShelfThumbnailer::thumbnail(doc).size(), QSize(128, 96));

        // A stale entry (the file changed since) is not used.
        thumb.setText(u"Thumb::MTime"_s, u"1"_s);
        QVERIFY(thumb.save(cache, "PNG"));
        QVERIFY(ShelfThumbnailer::thumbnail(doc).isNull());
    }

    // Mend: names were hashed from Qt's encoding of the path, which leaves
    // "[", "]" and ";" as they are where GLib escapes them: such entries were
    // neither shared with the desktop's thumbnailers nor read from them.
    void thumbnailNamesAreGLibs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("qtDiffers");
        QTest::newRow("plain") << u"photo.png"_s << false;
        QTest::newRow("brackets") << u"photo [1].png"_s << true;
        QTest::newRow("semicolon") << u"a;b.png"_s << true;
        QTest::newRow("percent") << u"100%.png"_s << false;
        QTest::newRow("hash") << u"n°#3.png"_s << false;
        QTest::newRow("question mark") << u"quoi?.png"_s << false;
        QTest::newRow("space") << u"mes vacances.png"_s << false;
        QTest::newRow("accent") << u"été.png"_s << false;
        QTest::newRow("all of them") << u"[x] ;%#? é.png"_s << true;
        QTest::newRow("allowed signs") << u"a!$&'()*+,=:@~_-.png"_s << false;
    }
    void thumbnailNamesAreGLibs()
    {
        QFETCH(QString, name);
        QFETCH(bool, qtDiffers);
        const QString path = home->file(name, "x");
        QCOMPARE(QString::fromLatin1(ShelfThumbnailer::thumbnailUri(path)), glibUri(path));
        QCOMPARE(QFileInfo(ShelfThumbnailer::cachePath(path, u"normal"_s)).fileName(), glibCacheName(path));
        QCOMPARE(QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()) != glibUri(path), qtDiffers);
    }

    // A cache folder that was already there keeps its mode: only folders
    // made here are made private.
    void existingCacheFoldersAreLeftAlone()
    {
        QVERIFY(QDir().mkpath(home->path(u"cache/thumbnails"_s)));
        QVERIFY(QFile::setPermissions(home->path(u"cache/thumbnails"_s), QFileDevice::Permissions(0x7755)));
        const QString png = home->file(u"photo.png"_s, pngBytes(300, 200));
        QVERIFY(!ShelfThumbnailer::thumbnail(png).isNull());
        struct stat status{};
        QCOMPARE(::stat(QFile::encodeName(home->path(u"cache/thumbnails"_s)).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0755u);
        QCOMPARE(::stat(QFile::encodeName(home->path(u"cache/thumbnails/normal"_s)).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0700u);
    }

    // Thumbnails made here go to the cache under the standard's name, private
    // to the user, and the next start reads them instead of the image.
    void thumbnailsAreWrittenToTheFreedesktopCache()
    {
        const QString png = home->file(u"vacances [été] #2.png"_s, pngBytes(1000, 500));
        // The cache folder itself may have been made by fonts already.
        QStringList made = {u"cache/thumbnails"_s, u"cache/thumbnails/normal"_s};
        if (!QFileInfo::exists(home->path(u"cache"_s)))
            made.prepend(u"cache"_s);
        QVERIFY(!QFileInfo::exists(home->path(u"cache/thumbnails"_s)));
        QCOMPARE(ShelfThumbnailer::thumbnail(png).size(), QSize(128, 64));
        const QString cache = ShelfThumbnailer::cachePath(png, u"normal"_s);
        QCOMPARE(QFileInfo(cache).fileName(), glibCacheName(png));
        const QImage entry(cache, "png");
        QCOMPARE(entry.size(), QSize(128, 64));
        QCOMPARE(entry.text(u"Thumb::URI"_s), glibUri(png));
        // Every folder made for it is the user's alone.
        for (const QString &folder : std::as_const(made)) {
            struct stat status{};
            QCOMPARE(::stat(QFile::encodeName(home->path(folder)).constData(), &status), 0);
            QCOMPARE(status.st_mode & 0777, 0700u);
        }
        QCOMPARE(entry.text(u"Thumb::MTime"_s), QString::number(QFileInfo(png).lastModified().toSecsSinceEpoch()));
        QCOMPARE(QFileInfo(cache).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        QCOMPARE(QFileInfo(QFileInfo(cache).absolutePath()).permissions() & (QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());

        // The image itself is no longer read: replace it by a blue entry.
        QImage blue(128, 64, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        blue.setText(u"Thumb::URI"_s, entry.text(u"Thumb::URI"_s));
        blue.setText(u"Thumb::MTime"_s, entry.text(u"Thumb::MTime"_s));
        QVERIFY(blue.save(cache, "PNG"));
        QCOMPARE(ShelfThumbnailer::thumbnail(png).pixelColor(10, 10), QColor(Qt::blue));
    }

    // Mend: every shelf image was decoded at start and held in memory.
    // Only the newest files, which the page shows, are thumbnailed at start;
    // the others when a tile asks. One signal per picture, naming its path.
    void startThumbnailsOnlyWhatIsShown()
    {
        QList<ShelfItem> stored;
        for (int i = 0; i < 8; ++i)
            stored.append(itemAt(home->file(u"p%1.png"_s.arg(i), pngBytes(300, 200))));
        defaults->setData(ShelfService::key, ShelfItemCodec::encode(stored));
        QSignalSpy one(shelf.get(), &ShelfService::thumbnailChanged);
        shelf->start();
        QTRY_COMPARE_WITH_TIMEOUT(one.size(), ShelfService::eagerThumbnails, 10000);
        QVERIFY(DecodeLane::thumbnails().waitForIdle(10000));
        QCoreApplication::processEvents();
        QCOMPARE(one.size(), ShelfService::eagerThumbnails);
        QStringList changed;
        for (const QList<QVariant> &signal : one)
            changed.append(signal.first().toString());
        QCOMPARE(changed.first(), stored.last().path); // the newest first
        QVERIFY(!changed.contains(stored.first().path));
        // Every item has its icon; the oldest get their thumbnail on request.
        QCOMPARE(shelf->thumbnails().size(), 8);
        shelf->requestThumbnail(stored.first().path);
        shelf->requestThumbnail(stored.first().path);
        QTRY_COMPARE_WITH_TIMEOUT(shelf->thumbnail(stored.first().path).size(), QSize(128, 85), 10000);
        QVERIFY(DecodeLane::thumbnails().waitForIdle(10000));
        QCoreApplication::processEvents();
        QCOMPARE(one.size(), ShelfService::eagerThumbnails + 1);
    }

    void demoIsNeverStored()
    {
        const QByteArray mine = ShelfItemCodec::encode({itemAt(home->file(u"mine.txt"_s))});
        defaults->setData(ShelfService::key, mine);
        shelf->applyDemo();
        shelf->applyDemo();
        QCOMPARE(shelf->items().size(), 4);
        QCOMPARE(QFileInfo(shelf->items().at(1).path).fileName(), u"Devis 2026.pdf"_s);
        shelf->add({QUrl::fromLocalFile(home->file(u"other.txt"_s))});
        shelf->remove(shelf->items().first());
        shelf->clear();
        QCOMPARE(stored(), mine);
    }

    void sharingBeepsWhenNothingCanTakeIt()
    {
        shelf->airDrop({});
        QCOMPARE(sounds->beeps, 1);
        QVERIFY(sharing->sent.isEmpty());

        sounds->beeps = 0;
        sharing->reachable.clear();
        shelf->airDrop({QUrl::fromLocalFile(home->file(u"n.txt"_s))});
        QCOMPARE(sounds->beeps, 1);
        QCOMPARE(shelf->status(), ShelfService::noDeviceText());
        QVERIFY(sharing->sent.isEmpty());

        makeShelf(false);
        sounds->beeps = 0;
        const QString file = home->file(u"s.txt"_s);
        shelf->airDrop({QUrl::fromLocalFile(file)});
        QCOMPARE(sounds->beeps, 1);
        QCOMPARE(shelf->status(), ShelfService::notSentText(u"Pixel"_s));
        QVERIFY(QFileInfo::exists(file));
    }

    // Mend: a folder was sent as an address KDE Connect cannot send. Folders
    // are left out (the sender takes files only), said in the status; the
    // files of the same share still go.
    void foldersAreNotSent()
    {
        const QString folder = home->path(u"docs/dossier"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString file = home->file(u"note.txt"_s);
        shelf->airDrop({QUrl::fromLocalFile(folder)});
        QCOMPARE(sounds->beeps, 1);
        QVERIFY(sharing->sent.isEmpty());
        QCOMPARE(shelf->status(), ShelfService::folderNotSentText({u"dossier"_s}));

        shelf->airDrop({QUrl::fromLocalFile(folder), QUrl::fromLocalFile(file)});
        QCOMPARE(sharing->sent, QList<QList<QUrl>>{{QUrl::fromLocalFile(file)}});
        QCOMPARE(sounds->beeps, 1);
    }

    // Mend: "folder left out" gave way to "sending to …" 20 ms later, so it
    // was never seen. Each fact stays for its full time, one after the
    // other; an answer of the device that comes meanwhile takes the place
    // of the waiting "sending to …".
    void aFolderLeftOutStaysForItsFullTime_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::newRow("sent") << true;
        QTest::newRow("refused by the device") << false;
    }
    void aFolderLeftOutStaysForItsFullTime()
    {
        QFETCH(bool, taken);
        ManualClock clock;
        clock.install();
        makeShelf(taken);
        const QString folder = home->path(u"docs/Vacances"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString file = home->file(u"note.txt"_s);
        QSignalSpy changed(shelf.get(), &ShelfService::statusChanged);
        shelf->airDrop({QUrl::fromLocalFile(folder), QUrl::fromLocalFile(file)});
        clock.runPosted();
        QCOMPARE(sharing->sent, QList<QList<QUrl>>{{QUrl::fromLocalFile(file)}});
        const QString left = ShelfService::folderNotSentText({u"Vacances"_s});
        QCOMPARE(left, u"KDE Connect n'envoie pas les dossiers : « Vacances » n'a pas été envoyé"_s);
        QCOMPARE(shelf->status(), left);
        clock.advance(ShelfService::statusDuration - std::chrono::milliseconds(1));
        QCOMPARE(shelf->status(), left);
        clock.advance(std::chrono::milliseconds(1));
        const QString next = taken ? ShelfService::sendingText(u"Pixel"_s) : ShelfService::notSentText(u"Pixel"_s);
        QCOMPARE(shelf->status(), next);
        clock.advance(ShelfService::statusDuration);
        QCOMPARE(shelf->status(), QString());
        QCOMPARE(changed.size(), 3);
    }

    // Several folders left out, or several special files refused, are named
    // (two) or counted, not only the last one.
    void severalLeftOutAreNamedOrCounted()
    {
        QCOMPARE(ShelfService::folderNotSentText({u"A"_s, u"B"_s}),
                 u"KDE Connect n'envoie pas les dossiers : « A » et « B » n'ont pas été envoyés"_s);
        QCOMPARE(ShelfService::folderNotSentText({u"A"_s, u"B"_s, u"C"_s}),
                 u"KDE Connect n'envoie pas les dossiers : « A » et 2 autres dossiers n'ont pas été envoyés"_s);

        ManualClock clock;
        clock.install();
        QList<QUrl> drop;
        for (const QString &name : {u"tube 1"_s, u"tube 2"_s, u"tube 3"_s})
            drop.append(QUrl::fromLocalFile(makeFifo(home->path(u"docs/"_s + name))));
        QCOMPARE(shelf->add(drop.mid(0, 2)), 0);
        QCOMPARE(shelf->status(), u"« tube 1 » et « tube 2 » ne sont ni des fichiers ni des dossiers : ils ne peuvent "
                                  u"pas aller sur l'étagère"_s);
        clock.advance(ShelfService::statusDuration);
        QCOMPARE(shelf->status(), QString());
        QCOMPARE(shelf->add(drop), 0);
        QCOMPARE(shelf->status(), u"« tube 1 » et 2 autres éléments ne sont ni des fichiers ni des dossiers : ils ne "
                                  u"peuvent pas aller sur l'étagère"_s);
        QCOMPARE(ShelfService::notAFileText({u"tube"_s}),
                 u"« tube » n'est ni un fichier ni un dossier : il ne peut pas aller sur l'étagère"_s);
    }

    // One device: the files go to it, and the status names it. Several: the
    // user picks one; a choice left open is given up by the next share.
    void theDeviceIsNamedOrChosen()
    {
        const QUrl file = QUrl::fromLocalFile(home->file(u"plan.pdf"_s));
        shelf->airDrop({file});
        QCOMPARE(sharing->sentTo, QStringList{u"phone"_s});
        QCOMPARE(shelf->status(), ShelfService::sendingText(u"Pixel"_s));

        sharing->reachable = {{u"phone"_s, u"Pixel"_s}, {u"tablet"_s, u"Tablette du salon"_s}};
        QSignalSpy asked(shelf.get(), &ShelfService::deviceChoiceRequested);
        shelf->airDrop({file});
        QCOMPARE(asked.size(), 1);
        QCOMPARE(sharing->sent.size(), 1); // nothing sent before the choice
        QCOMPARE(shelf->shareDevices().size(), 2);
        QCOMPARE(shelf->shareDevices().at(1).toMap().value(u"name"_s).toString(), u"Tablette du salon"_s);
        shelf->shareTo(u"somewhere"_s); // not offered: ignored
        QCOMPARE(sharing->sent.size(), 1);
        shelf->shareTo(u"tablet"_s);
        QCOMPARE(sharing->sentTo.last(), u"tablet"_s);
        QVERIFY(shelf->shareDevices().isEmpty());
        QCOMPARE(shelf->status(), ShelfService::sendingText(u"Tablette du salon"_s));

        // Given up: a copy made for the share goes at once, nothing is sent.
        const Resolution r = resolveNow({ShelfDropItem::bytes(u"image/png"_s, pngBytes(), u"Capture"_s)});
        shelf->airDrop(r.urls, r.copies);
        QCOMPARE(shelf->shareDevices().size(), 2);
        shelf->cancelShare();
        QVERIFY(shelf->shareDevices().isEmpty());
        QVERIFY(!QFileInfo::exists(r.copies.first()));
        QCOMPARE(sharing->sent.size(), 2);
        QCOMPARE(sounds->beeps, 0);
    }

    void sharingAllGoesOldestFirst()
    {
        QStringList files;
        for (int i = 0; i < 8; ++i)
            files.append(home->file(u"f%1.txt"_s.arg(i)));
        for (const QString &f : files)
            shelf->add({QUrl::fromLocalFile(f)});
        shelf->airDropIds();
        QCOMPARE(sharing->sent.size(), 1);
        QCOMPARE(sharing->sent.first().size(), 8);
        QCOMPARE(sharing->sent.first().first().toLocalFile(), files.first());
        shelf->airDropIds({shelf->items().at(3).idText()});
        QCOMPARE(sharing->sent.last(), QList<QUrl>{QUrl::fromLocalFile(files.at(3))});
        QCOMPARE(sounds->beeps, 0);
    }

    // Mend: data dropped on the sharing card leaves no copy behind.
    void failedShareDeletesItsCopiesAtOnce()
    {
        makeShelf(false);
        const Resolution r = resolveNow({ShelfDropItem::bytes(u"image/png"_s, pngBytes(), u"Capture"_s)});
        QVERIFY(QFileInfo::exists(r.copies.first()));
        shelf->airDrop(r.urls, r.copies);
        QVERIFY(!QFileInfo::exists(r.copies.first()));
        QCOMPARE(sounds->beeps, 1);
        QVERIFY(shelf->items().isEmpty());
    }
};

// MARK: sharing through KDE Connect

class TestKdeConnectSharing : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempHome> home;
    std::unique_ptr<FakeKdeConnect> daemon;

    // The devices the daemon offers, once it answered.
    std::optional<QList<NearbySharing::Device>> devices()
    {
        KdeConnectSharing sharing;
        std::optional<QList<NearbySharing::Device>> answer;
        sharing.devices([&answer](const QList<NearbySharing::Device> &d) { answer = d; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000); }();
        return answer;
    }
    // Shares `files` with `device` and waits for the answer.
    std::optional<bool> share(const QList<QUrl> &files, const QString &device)
    {
        KdeConnectSharing sharing;
        std::optional<bool> answer;
        sharing.share(files, device, [&answer](bool sent) { answer = sent; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000); }();
        return answer;
    }

private slots:
    void init()
    {
        home = std::make_unique<TempHome>();
        daemon = std::make_unique<FakeKdeConnect>();
        QVERIFY(daemon->start());
    }
    void cleanup()
    {
        daemon.reset();
        home.reset();
    }

    void listsReachablePairedDevicesThatTakeFiles()
    {
        daemon->devices = {{u"unpaired"_s, true, false, true, u"Inconnu"_s},
                           {u"away"_s, false, true, true, u"Absent"_s},
                           {u"noshare"_s, true, true, false, u"Montre"_s},
                           {u"tablet"_s, true, true, true, u"Tablette du salon"_s},
                           {u"phone_1"_s, true, true, true, u"  Pixel\n de Léa "_s}};
        // In the daemon's order (by id); names made one tidy line.
        QCOMPARE(devices(), (std::optional<QList<NearbySharing::Device>>(
                                {{u"phone_1"_s, u"Pixel de Léa"_s}, {u"tablet"_s, u"Tablette du salon"_s}})));
        QVERIFY(daemon->calls.contains(u"deviceNames"_s));
    }

    void sendsToTheChosenDevice()
    {
        daemon->devices = {{u"phone_1"_s}, {u"tablet"_s}};
        const QString a = home->file(u"Photo d'équipe.jpg"_s), b = home->file(u"b.txt"_s);
        QCOMPARE(share({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}, u"tablet"_s), std::optional<bool>(true));
        QCOMPARE(daemon->shared.size(), 2);
        QCOMPARE(daemon->shared.at(0).first, u"tablet"_s);
        QCOMPARE(QUrl(daemon->shared.at(0).second).toLocalFile(), a);
        QCOMPARE(QUrl(daemon->shared.at(1).second).toLocalFile(), b);
        // A device that left meanwhile: its object is gone.
        QCOMPARE(share({QUrl::fromLocalFile(a)}, u"gone"_s), std::optional<bool>(false));
    }

    void noDeviceWhenTheDaemonMisbehaves_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("withDevice");
        QTest::addColumn<bool>("daemonPresent");
        QTest::newRow("no device") << int(FakeKdeConnect::Mode::Normal) << false << true;
        QTest::newRow("wrong answer types") << int(FakeKdeConnect::Mode::WrongTypes) << true << true;
        QTest::newRow("daemon stalls") << int(FakeKdeConnect::Mode::Stall) << true << true;
        QTest::newRow("no daemon") << int(FakeKdeConnect::Mode::Normal) << true << false;
    }
    void noDeviceWhenTheDaemonMisbehaves()
    {
        QFETCH(int, mode);
        QFETCH(bool, withDevice);
        QFETCH(bool, daemonPresent);
        daemon->mode = FakeKdeConnect::Mode(mode);
        if (withDevice)
            daemon->devices = {{u"phone"_s}};
        if (!daemonPresent)
            daemon->stop();
        QCOMPARE(devices(), std::optional<QList<NearbySharing::Device>>(QList<NearbySharing::Device>{}));
    }

    void refusedShareIsNotSent()
    {
        daemon->devices = {{u"phone"_s}};
        daemon->mode = FakeKdeConnect::Mode::ShareFails;
        QCOMPARE(share({QUrl::fromLocalFile(home->file(u"x.txt"_s))}, u"phone"_s), std::optional<bool>(false));
    }

    void skipsDeviceIdsThatCannotNameAnObject()
    {
        daemon->devices = {{u"../../evil"_s}, {u"ok_2"_s, true, true, true, u"Bon"_s}};
        QCOMPARE(devices(), (std::optional<QList<NearbySharing::Device>>({{u"ok_2"_s, u"Bon"_s}})));
        QCOMPARE(share({QUrl::fromLocalFile(home->file(u"x.txt"_s))}, u"../../evil"_s), std::optional<bool>(false));
        QVERIFY(daemon->shared.isEmpty());
        QVERIFY(!KdeConnectSharing::isDeviceId(u"a/b"_s));
        QVERIFY(KdeConnectSharing::isDeviceId(u"a1b2_c3"_s));
    }

    void daemonLeavingMidCallFails()
    {
        daemon->devices = {{u"phone"_s}};
        daemon->mode = FakeKdeConnect::Mode::Stall;
        KdeConnectSharing sharing;
        std::optional<bool> answer;
        sharing.share({QUrl::fromLocalFile(home->file(u"x.txt"_s))}, u"phone"_s, [&answer](bool sent) { answer = sent; });
        QTRY_VERIFY_WITH_TIMEOUT(!daemon->calls.isEmpty(), 10000);
        daemon.reset(); // leaves the bus with the call unanswered
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
        QCOMPARE(*answer, false);
    }

    // The sharing sheet's choice through the shelf, against two paired fake
    // devices: nothing goes before the user picks, then all to the one picked.
    void twoPairedDevicesAskWhichOne()
    {
        daemon->devices = {{u"phone"_s, true, true, true, u"Pixel"_s}, {u"tablet"_s, true, true, true, u"Tablette"_s}};
        UserDefaults defaults(home->path(u"config/Orvo"_s));
        ShelfService shelf(defaults, std::make_unique<KdeConnectSharing>());
        RecordingSounds sounds;
        QSignalSpy asked(&shelf, &ShelfService::deviceChoiceRequested);
        const QString a = home->file(u"a.txt"_s), b = home->file(u"b.txt"_s);
        shelf.airDrop({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
        QVERIFY(asked.wait(10000));
        QCOMPARE(shelf.shareDevices(),
                 (QVariantList{QVariantMap{{u"id"_s, u"phone"_s}, {u"name"_s, u"Pixel"_s}},
                               QVariantMap{{u"id"_s, u"tablet"_s}, {u"name"_s, u"Tablette"_s}}}));
        QVERIFY(daemon->shared.isEmpty());
        shelf.shareTo(u"tablet"_s);
        QTRY_COMPARE_WITH_TIMEOUT(daemon->shared.size(), 2, 10000);
        QCOMPARE(daemon->shared.at(0).first, u"tablet"_s);
        QCOMPARE(daemon->shared.at(1).first, u"tablet"_s);
        QCOMPARE(shelf.status(), ShelfService::sendingText(u"Tablette"_s));
        QCOMPARE(sounds.beeps, 0);
    }

    // Mend: data dropped on the sharing card is deleted once the daemon has
    // read it; a file of the user's is never touched.
    void sharedCopiesGoOnceRead()
    {
        daemon->devices = {{u"phone"_s}};
        daemon->readsFiles = true;
        UserDefaults defaults(home->path(u"config/Orvo"_s));
        ShelfService shelf(defaults, std::make_unique<KdeConnectSharing>());
        RecordingSounds sounds;
        const Resolution r = resolveNow({ShelfDropItem::bytes(u"image/png"_s, pngBytes(), u"Capture"_s),
                                         ShelfDropItem::file(QUrl::fromLocalFile(home->file(u"mine.txt"_s)))});
        QCOMPARE(r.copies.size(), 1);
        shelf.airDrop(r.urls, r.copies);
        QTRY_COMPARE_WITH_TIMEOUT(daemon->shared.size(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(r.copies.first()), 10000);
        QVERIFY(QFileInfo::exists(home->path(u"docs/mine.txt"_s)));
        QCOMPARE(sounds.beeps, 0);
        QVERIFY(shelf.items().isEmpty());
    }

    void unreadCopiesGoWhenTheReaperDoes()
    {
        const QString copy = ShelfFiles::createCopy(u"waiting.txt"_s, "x");
        const QString user = home->file(u"user.txt"_s);
        {
            SharedCopyReaper reaper;
            reaper.watch(copy);
            reaper.watch(user); // not a copy: never watched, never deleted
            reaper.shareDone(copy, true);
            QCOMPARE(reaper.waitingCount(), 1);
            QVERIFY(QFileInfo::exists(copy));
            reaper.shareDone(user, false);
        }
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(QFileInfo::exists(user));
    }
};

// MARK: images from outside

class TestBoundedImage : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempHome> home;

private slots:
    void init() { home = std::make_unique<TempHome>(); }
    void cleanup() { home.reset(); }

    void decodesWithinTheBudget_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QSize>("size");
        const QSize none(0, 0);
        QTest::newRow("small picture") << pngBytes(300, 200) << int(BoundedImage::Outcome::Decoded) << QSize(128, 85);
        QTest::newRow("36000² PNG bomb") << pngBomb(36000) << int(BoundedImage::Outcome::TooManyPixels) << none;
        QTest::newRow("50000² PNG bomb") << pngBomb(50000) << int(BoundedImage::Outcome::TooManyPixels) << none;
        // Found by fuzzing: Qt's reader announces the first frame's size but
        // draws on the logical screen.
        QTest::newRow("GIF screen larger than its frame")
            << QByteArray("GIF89a\x20\x4e\x20\x4e\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00\x01\x00\x01"
                          "\x00\x00\x02\x02D\x01\x00;", 35)
            << int(BoundedImage::Outcome::TooManyPixels) << none;
        QTest::newRow("12 MP PNG") << pngBomb(3500) << int(BoundedImage::Outcome::TooManyPixels) << none;
        // JPEG decodes at an eighth of its size into a small box.
        QTest::newRow("24 MP photo") << jpegBytes(6000, 4000) << int(BoundedImage::Outcome::Decoded) << QSize(128, 85);
        // Mend: the JPEG library keeps the coefficients of a progressive
        // picture whole (1.9 GB here), whatever the scale it decodes at.
        QFile seed(QStringLiteral(ORVO_TEST_IMAGES "/progressive.jpg"));
        QVERIFY(seed.open(QIODevice::ReadOnly));
        QByteArray progressive = seed.readAll();
        const qsizetype frame = progressive.indexOf("\xFF\xC2");
        QVERIFY(frame > 0);
        qToBigEndian(quint16(25000), progressive.data() + frame + 5);
        qToBigEndian(quint16(25000), progressive.data() + frame + 7);
        QTest::newRow("25000² progressive JPEG") << progressive << int(BoundedImage::Outcome::TooManyPixels) << none;
        QTest::newRow("over the byte cap") << QByteArray(2 * 1024 * 1024 + 1, 'x') << int(BoundedImage::Outcome::TooManyBytes) << none;
        QTest::newRow("not an image") << QByteArray("%PDF-1.4 nothing") << int(BoundedImage::Outcome::NotAnImage) << none;
        QTest::newRow("truncated header") << pngBytes(30, 20).left(20) << int(BoundedImage::Outcome::NotAnImage) << none;
    }
    // Mend: a 3.78 MB PNG of 36000 × 36000 cost 15 s of CPU per decode.
    // Refused from its header, in milliseconds.
    void decodesWithinTheBudget()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, outcome);
        QFETCH(QSize, size);
        BoundedImage::Budget budget;
        budget.maxBytes = 2 * 1024 * 1024;
        budget.box = QSize(128, 128);
        QElapsedTimer clock;
        clock.start();
        const BoundedImage::Result result = BoundedImage::fromData(bytes, budget);
        const qint64 took = clock.elapsed();
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.image.size(), size);
        // A refusal reads the header only: far below a second even on a
        // loaded machine (the decode it spares takes 15 s).
        if (outcome == int(BoundedImage::Outcome::TooManyPixels))
            QVERIFY2(took < 1000, qPrintable(QString::number(took) + u" ms"_s));

        // The same as a file, through the shelf's thumbnailer.
        QFile file(home->path(u"docs/image.png"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QCOMPARE(ShelfThumbnailer::thumbnail(file.fileName()).isNull(), size.isEmpty());
    }

    void filesMustBeRegular()
    {
        BoundedImage::Outcome outcome = BoundedImage::Outcome::Decoded;
        const QString pipe = makeFifo(home->path(u"docs/tube.png"_s));
        // Opening a pipe for reading waits for a writer: never done.
        QVERIFY(endsWithin([&] { BoundedImage::readRegularFile(pipe, 1024, &outcome); }, 5000));
        QCOMPARE(int(outcome), int(BoundedImage::Outcome::NotRegularFile));
        QVERIFY(BoundedImage::readRegularFile(u"/dev/zero"_s, 1024, &outcome).isEmpty());
        QCOMPARE(int(outcome), int(BoundedImage::Outcome::NotRegularFile));
        QVERIFY(BoundedImage::readRegularFile(home->path(u"docs"_s), 1024, &outcome).isEmpty());
        QCOMPARE(int(outcome), int(BoundedImage::Outcome::NotRegularFile));
        const QString big = home->file(u"big.bin"_s, QByteArray(2048, 'x'));
        QVERIFY(BoundedImage::readRegularFile(big, 1024, &outcome).isEmpty());
        QCOMPARE(int(outcome), int(BoundedImage::Outcome::TooManyBytes));
        QCOMPARE(BoundedImage::readRegularFile(big, 4096, &outcome).size(), 2048);
    }

    // One job at a time; of the jobs queued for "the newest", only the last
    // one queued runs.
    void newestRequestWins()
    {
        static DecodeLane *lane = new DecodeLane(u"test"_s);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        lane->run([released] { released.wait(); });
        std::atomic<int> ran{0};
        std::atomic<int> last{-1};
        for (int i = 0; i < 5; ++i) {
            lane->runLatest([&, i](const DecodeLane::Superseded &) {
                ++ran;
                last = i;
            });
        }
        release.set_value();
        QVERIFY(lane->waitForIdle(10000));
        QCOMPARE(ran.load(), 1);
        QCOMPARE(last.load(), 4);
    }
};

ORVO_TEST_MAIN(QGuiApplication, TestShelfStoredFormat, TestShelfService, TestKdeConnectSharing, TestBoundedImage)
#include "tst_Shelf.moc"
