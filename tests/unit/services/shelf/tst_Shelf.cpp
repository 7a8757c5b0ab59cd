#include "fakes/FakeKdeConnect.h"
#include "fakes/TestMain.h"
#include "services/shelf/KdeConnectSharing.h"
#include "services/shelf/NearbySharing.h"
#include "services/shelf/SharedCopyReaper.h"
#include "services/shelf/ShelfDropItem.h"
#include "services/shelf/ShelfFiles.h"
#include "services/shelf/ShelfItemCodec.h"
#include "services/shelf/ShelfService.h"
#include "services/shelf/ShelfThumbnailer.h"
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
#include <QtTest>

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

// Nearby sharing that answers at once as told.
class ScriptedSharing final : public NearbySharing
{
public:
    explicit ScriptedSharing(bool answer) : answer(answer) {}
    void share(const QList<QUrl> &files, Done done) override
    {
        sent.append(files);
        done(answer);
    }
    bool answer;
    QList<QList<QUrl>> sent;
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
    int beeps = 0;

    void makeShelf(bool shareAnswer = true)
    {
        auto scripted = std::make_unique<ScriptedSharing>(shareAnswer);
        sharing = scripted.get();
        shelf = std::make_unique<ShelfService>(*defaults, std::move(scripted));
        shelf->beep = [this] { ++beeps; };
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
        beeps = 0;
        makeShelf();
    }
    void cleanup()
    {
        QThreadPool::globalInstance()->waitForDone();
        shelf.reset();
        defaults.reset();
        home.reset();
    }

    void folderIsUnderXdgDataHome()
    {
        QCOMPARE(ShelfService::folder(), home->path(u"data/Orvo/Etagere"_s));
        QVERIFY(QFileInfo(ShelfService::folder()).isDir());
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
                 (QList<ShelfDropItem>{ShelfDropItem::file(QUrl::fromLocalFile(u"/a/b.txt"_s)),
                                       ShelfDropItem::file(QUrl(u"https://example.org/"_s))}));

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

    void thumbnailReplacesTheIconAndNeverReturnsAfterRemoval()
    {
        const QString png = home->file(u"pic.png"_s, pngBytes(400, 300));
        QCOMPARE(shelf->add({QUrl::fromLocalFile(png)}), 1);
        QVERIFY(shelf->thumbnails().contains(png)); // the icon, at once
        QTRY_COMPARE_WITH_TIMEOUT(shelf->thumbnail(png).size(), QSize(192, 144), 10000);

        // Removed before its thumbnail arrives: the late thumbnail is dropped.
        const QString late = home->file(u"late.png"_s, pngBytes(400, 300));
        QCOMPARE(shelf->add({QUrl::fromLocalFile(late)}), 1);
        shelf->remove(shelf->items().last());
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QTest::qWait(50);
        QVERIFY(!shelf->thumbnails().contains(late));
    }

    void thumbnailFromTheFreedesktopCache()
    {
        const QString doc = home->file(u"doc.pdf"_s, "%PDF-1.4");
        const QString uri = QString::fromLatin1(QUrl::fromLocalFile(doc).toEncoded());
        const QString mtime = QString::number(QFileInfo(doc).lastModified().toSecsSinceEpoch());
        QImage thumb(128, 96, QImage::Format_ARGB32);
        thumb.fill(Qt::blue);
        thumb.setText(u"Thumb::URI"_s, uri);
        thumb.setText(u"Thumb::MTime"_s, mtime);
        const QString cache = ShelfThumbnailer::cachePath(doc, u"normal"_s);
        QCOMPARE(cache, home->path(u"cache/thumbnails/normal/"_s)
                            + QString::fromLatin1(QCryptographicHash::hash(uri.toLatin1(), QCryptographicHash::Md5).toHex()) + u".png"_s);
        QDir().mkpath(QFileInfo(cache).absolutePath());
        QVERIFY(thumb.save(cache, "PNG"));
        QCOMPARE(ShelfThumbnailer::thumbnail(doc).size(), QSize(128, 96));

        // A stale entry (the file changed since) is not used.
        thumb.setText(u"Thumb::MTime"_s, u"1"_s);
        QVERIFY(thumb.save(cache, "PNG"));
        QVERIFY(ShelfThumbnailer::thumbnail(doc).isNull());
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
        QCOMPARE(beeps, 1);
        QVERIFY(sharing->sent.isEmpty());

        makeShelf(false);
        beeps = 0;
        const QString file = home->file(u"s.txt"_s);
        shelf->airDrop({QUrl::fromLocalFile(file)});
        QCOMPARE(beeps, 1);
        QVERIFY(QFileInfo::exists(file));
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
        QCOMPARE(beeps, 0);
    }

    // Mend: data dropped on the sharing card leaves no copy behind.
    void failedShareDeletesItsCopiesAtOnce()
    {
        makeShelf(false);
        const Resolution r = resolveNow({ShelfDropItem::bytes(u"image/png"_s, pngBytes(), u"Capture"_s)});
        QVERIFY(QFileInfo::exists(r.copies.first()));
        shelf->airDrop(r.urls, r.copies);
        QVERIFY(!QFileInfo::exists(r.copies.first()));
        QCOMPARE(beeps, 1);
        QVERIFY(shelf->items().isEmpty());
    }
};

// MARK: sharing through KDE Connect

class TestKdeConnectSharing : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempHome> home;
    std::unique_ptr<FakeKdeConnect> daemon;

    // Shares `files` and waits for the answer.
    std::optional<bool> share(const QList<QUrl> &files)
    {
        KdeConnectSharing sharing;
        std::optional<bool> answer;
        sharing.share(files, [&answer](bool sent) { answer = sent; });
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

    void sendsToTheFirstReachablePairedDeviceWithSharing()
    {
        daemon->devices = {{u"unpaired"_s, true, false, true},
                           {u"away"_s, false, true, true},
                           {u"noshare"_s, true, true, false},
                           {u"phone_1"_s, true, true, true},
                           {u"tablet"_s, true, true, true}};
        const QString a = home->file(u"Photo d'équipe.jpg"_s), b = home->file(u"b.txt"_s);
        QCOMPARE(share({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}), std::optional<bool>(true));
        QCOMPARE(daemon->shared.size(), 2);
        QCOMPARE(daemon->shared.at(0).first, u"phone_1"_s);
        QCOMPARE(QUrl(daemon->shared.at(0).second).toLocalFile(), a);
        QCOMPARE(QUrl(daemon->shared.at(1).second).toLocalFile(), b);
    }

    void failsWithoutADevice_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("withDevice");
        QTest::addColumn<bool>("daemonPresent");
        QTest::newRow("no device") << int(FakeKdeConnect::Mode::Normal) << false << true;
        QTest::newRow("wrong answer types") << int(FakeKdeConnect::Mode::WrongTypes) << true << true;
        QTest::newRow("share call refused") << int(FakeKdeConnect::Mode::ShareFails) << true << true;
        QTest::newRow("daemon stalls") << int(FakeKdeConnect::Mode::Stall) << true << true;
        QTest::newRow("no daemon") << int(FakeKdeConnect::Mode::Normal) << true << false;
    }
    void failsWithoutADevice()
    {
        QFETCH(int, mode);
        QFETCH(bool, withDevice);
        QFETCH(bool, daemonPresent);
        daemon->mode = FakeKdeConnect::Mode(mode);
        if (withDevice)
            daemon->devices = {{u"phone"_s, true, true, true}};
        if (!daemonPresent)
            daemon->stop();
        QCOMPARE(share({QUrl::fromLocalFile(home->file(u"x.txt"_s))}), std::optional<bool>(false));
    }

    void skipsDeviceIdsThatCannotNameAnObject()
    {
        daemon->devices = {{u"../../evil"_s, true, true, true}, {u"ok_2"_s, true, true, true}};
        QCOMPARE(share({QUrl::fromLocalFile(home->file(u"x.txt"_s))}), std::optional<bool>(true));
        QCOMPARE(daemon->shared.first().first, u"ok_2"_s);
        QVERIFY(!KdeConnectSharing::isDeviceId(u"a/b"_s));
        QVERIFY(KdeConnectSharing::isDeviceId(u"a1b2_c3"_s));
    }

    void daemonLeavingMidCallFails()
    {
        daemon->devices = {{u"phone"_s, true, true, true}};
        daemon->mode = FakeKdeConnect::Mode::Stall;
        KdeConnectSharing sharing;
        std::optional<bool> answer;
        sharing.share({QUrl::fromLocalFile(home->file(u"x.txt"_s))}, [&answer](bool sent) { answer = sent; });
        QTRY_VERIFY_WITH_TIMEOUT(!daemon->calls.isEmpty(), 10000);
        daemon.reset(); // leaves the bus with the call unanswered
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
        QCOMPARE(*answer, false);
    }

    // Mend: data dropped on the sharing card is deleted once the daemon has
    // read it; a file of the user's is never touched.
    void sharedCopiesGoOnceRead()
    {
        daemon->devices = {{u"phone"_s, true, true, true}};
        daemon->readsFiles = true;
        UserDefaults defaults(home->path(u"config/Orvo"_s));
        ShelfService shelf(defaults, std::make_unique<KdeConnectSharing>());
        int beeps = 0;
        shelf.beep = [&beeps] { ++beeps; };
        const Resolution r = resolveNow({ShelfDropItem::bytes(u"image/png"_s, pngBytes(), u"Capture"_s),
                                         ShelfDropItem::file(QUrl::fromLocalFile(home->file(u"mine.txt"_s)))});
        QCOMPARE(r.copies.size(), 1);
        shelf.airDrop(r.urls, r.copies);
        QTRY_COMPARE_WITH_TIMEOUT(daemon->shared.size(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(r.copies.first()), 10000);
        QVERIFY(QFileInfo::exists(home->path(u"docs/mine.txt"_s)));
        QCOMPARE(beeps, 0);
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

ORVO_TEST_MAIN(QGuiApplication, TestShelfStoredFormat, TestShelfService, TestKdeConnectSharing)
#include "tst_Shelf.moc"
