#include "ViewHarness.h"

#include "fakes/ModelChanges.h"
#include "fakes/TestSettings.h"
#include "island/IslandModel.h"
#include "island/pages/ShelfDrops.h"
#include "island/pages/ShelfPagePresenter.h"
#include "island/pages/ShelfTileImage.h"
#include "services/Services.h"
#include "services/shelf/NearbySharing.h"
#include "services/shelf/ShelfService.h"
#include "shared/AppSettings.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class RecordingSharing final : public NearbySharing
{
public:
    void devices(Devices answer) override { answer(reachable); }
    void share(const QList<QUrl> &files, const QString &deviceId, Done done) override
    {
        sent.append(files);
        sentTo.append(deviceId);
        done(true);
    }
    QList<Device> reachable{{u"phone"_s, u"Pixel"_s}};
    QList<QList<QUrl>> sent;
    QStringList sentTo;
};

} // namespace

// The drop zones and the shelf page as the island draws them, with their
// presenter.
class tst_ShelfViews : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void presenterShowsTheNewestFive_data();
    void presenterShowsTheNewestFive();
    void presenterSendsAllOldestFirst();
    void tilesChangeOneByOne_data();
    void tilesChangeOneByOne();
    void newFileKeepsTheOtherTiles();
    void badge_data();
    void badge();
    void dropZoneLooks();
    void dropZones_data();
    void dropZones();
    void shelfPage_data();
    void shelfPage();
    void shelfPageAsksForTheDevice();
    void sharingCardDropOpensTheChoice();
    void browserDragOnThePage_data();
    void browserDragOnThePage();
    void onlyTheChangedTileRepaints();
    void rightClickOpensTheTileMenu();

private:
    void fill(int count);
    QQuickItem *showBody();
    static QList<QQuickItem *> find(QQuickItem *root, const std::function<bool(QQuickItem *)> &match);
    static QQuickItem *named(QQuickItem *root, const QString &name);

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<IslandModel> m_model;
    std::unique_ptr<ViewHarness> m_harness;
    RecordingSharing *m_sharing = nullptr;
    QStringList m_files;
};

void tst_ShelfViews::init()
{
    m_settings = std::make_unique<TestSettings>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_settings->filePath(u"data"_s)));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_settings->filePath(u"cache"_s)));
    Services::Parts parts;
    auto sharing = std::make_unique<RecordingSharing>();
    m_sharing = sharing.get();
    parts.shelf = std::make_unique<ShelfService>(m_settings->defaults(), std::move(sharing));
    m_services = std::make_unique<Services>(*m_settings, std::move(parts));
    Services::setQmlInstance(m_services.get());
    m_model = std::make_unique<IslandModel>(*m_services);
    m_model->setGeometry(NotchGeometry{QRectF(0, 0, 1470, 956), QSizeF(180, 32), true});
    m_harness = std::make_unique<ViewHarness>();
    m_files.clear();
}

void tst_ShelfViews::cleanup()
{
    m_harness.reset();
    m_model.reset();
    Services::setQmlInstance(nullptr);
    m_services.reset();
    m_settings.reset();
}

// `count` more files added one by one: f1 oldest … fN newest.
void tst_ShelfViews::fill(int count)
{
    QDir().mkpath(m_settings->filePath(u"docs"_s));
    const QStringList kinds{u".pdf"_s, u".txt"_s, u".jpg"_s, u".odt"_s};
    const int first = int(m_files.size()) + 1;
    for (int i = first; i < first + count; ++i) {
        const QString path = m_settings->filePath(u"docs/Fichier %1"_s.arg(i) + kinds.at(i % kinds.size()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        m_files.append(path);
        QCOMPARE(m_services->shelf()->add({QUrl::fromLocalFile(path)}), 1);
    }
}

QQuickItem *tst_ShelfViews::showBody()
{
    QQuickItem *body = m_harness->load("import Orvo\nIslandBody {}", {{u"model"_s, QVariant::fromValue(m_model.get())}});
    if (!body)
        qWarning().noquote() << m_harness->errors();
    return body;
}

QList<QQuickItem *> tst_ShelfViews::find(QQuickItem *root, const std::function<bool(QQuickItem *)> &match)
{
    QList<QQuickItem *> found;
    if (!root || !root->isVisible())
        return found;
    if (match(root))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += find(child, match);
    return found;
}

QQuickItem *tst_ShelfViews::named(QQuickItem *root, const QString &name)
{
    const auto found = find(root, [&](QQuickItem *i) { return i->objectName() == name; });
    return found.value(0);
}

void tst_ShelfViews::presenterShowsTheNewestFive_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QString>("more");
    QTest::addColumn<QString>("footer");
    QTest::newRow("one") << 1 << QList<int>{1} << QString() << u"1 fichier"_s;
    QTest::newRow("three, newest first") << 3 << QList<int>{3, 2, 1} << QString() << u"3 fichiers"_s;
    QTest::newRow("five") << 5 << QList<int>{5, 4, 3, 2, 1} << QString() << u"5 fichiers"_s;
    QTest::newRow("six") << 6 << QList<int>{6, 5, 4, 3, 2} << u"+1"_s << u"6 fichiers"_s;
    QTest::newRow("eight") << 8 << QList<int>{8, 7, 6, 5, 4} << u"+3"_s << u"8 fichiers"_s;
}

void tst_ShelfViews::presenterShowsTheNewestFive()
{
    QFETCH(int, count);
    QFETCH(QList<int>, shown);
    QFETCH(QString, more);
    QFETCH(QString, footer);
    fill(count);
    ShelfPagePresenter presenter;
    presenter.setShelf(m_services->shelf());
    QList<int> order;
    for (int row = 0; row < presenter.tiles()->count(); ++row)
        order.append(int(m_files.indexOf(presenter.tiles()->get(row).value(u"path"_s).toString())) + 1);
    QCOMPARE(order, shown);
    QCOMPARE(presenter.moreText(), more);
    QCOMPARE(presenter.countText(), footer);
    const QVariantMap first = presenter.tiles()->get(0);
    QCOMPARE(first.value(u"tooltip"_s).toString(),
             first.value(u"name"_s).toString() + u" — glissez pour le déposer ailleurs, double-cliquez pour l'ouvrir"_s);
    QCOMPARE(ShelfPagePresenter::countText(0), u"0 fichiers"_s);
}

void tst_ShelfViews::presenterSendsAllOldestFirst()
{
    fill(8);
    ShelfPagePresenter presenter;
    presenter.setShelf(m_services->shelf());
    presenter.shareAll();
    QCOMPARE(m_sharing->sent.size(), 1);
    QCOMPARE(m_sharing->sent.first().size(), 8);
    QCOMPARE(m_sharing->sent.first().first(), QUrl::fromLocalFile(m_files.first()));
    presenter.remove(presenter.tiles()->get(0).value(u"key"_s).toString());
    QCOMPARE(m_services->shelf()->count(), 7);
    QVERIFY(QFileInfo::exists(m_files.last())); // a user's file is only taken off the shelf
    QCOMPARE(ShelfPagePresenter::uriListOf(u"/a b/c.txt"_s), u"file:///a%20b/c.txt\r\n"_s);
}

void tst_ShelfViews::tilesChangeOneByOne_data()
{
    QTest::addColumn<int>("count");
    // 0: a file added; n > 0: file n (1 the oldest) taken off; -1: emptied.
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("changes");
    QTest::newRow("added to three") << 3 << 0 << QStringList{u"insert 0-0"_s};
    QTest::newRow("added to five") << 5 << 0 << QStringList{u"insert 0-0"_s, u"remove 4-4"_s};
    QTest::newRow("shown one taken off") << 6 << 4 << QStringList{u"insert 4-4"_s, u"remove 2-2"_s};
    QTest::newRow("hidden one taken off") << 7 << 1 << QStringList{};
    QTest::newRow("emptied") << 3 << -1 << QStringList{u"remove 0-2"_s};
}

void tst_ShelfViews::tilesChangeOneByOne()
{
    QFETCH(int, count);
    QFETCH(int, action);
    QFETCH(QStringList, changes);
    fill(count);
    ShelfPagePresenter presenter;
    presenter.setShelf(m_services->shelf());
    ModelChanges watch(presenter.tiles());
    QSignalSpy itemsChanged(&presenter, &ShelfPagePresenter::itemsChanged);
    if (action == 0) {
        fill(1);
    } else if (action > 0) {
        const QList<ShelfItem> items = m_services->shelf()->items();
        m_services->shelf()->removeId(items.at(action - 1).idText());
    } else {
        presenter.clear();
    }
    QCOMPARE(itemsChanged.size(), 1);
    QCOMPARE(watch.take(), changes);
}

// A file dropped on the shelf adds its tile; the tiles already shown keep
// their delegates (nothing is built again).
void tst_ShelfViews::newFileKeepsTheOtherTiles()
{
    fill(3);
    m_model->setSelectedPage(IslandPage::Shelf);
    m_model->setState(IslandModel::State::Expanded);
    QQuickItem *body = showBody();
    QVERIFY(body);
    const auto tileImages = [&] {
        QHash<QString, QQuickItem *> byPath;
        for (QQuickItem *item : find(body, [](QQuickItem *i) { return i->objectName() == u"tileImage"_s; }))
            byPath.insert(item->property("path").toString(), item);
        return byPath;
    };
    QTRY_COMPARE(tileImages().size(), 3);
    const QHash<QString, QQuickItem *> before = tileImages();
    QList<QPointer<QQuickItem>> held;
    for (QQuickItem *item : before)
        held.append(item);
    fill(1);
    QTRY_COMPARE(tileImages().size(), 4);
    const QHash<QString, QQuickItem *> after = tileImages();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    for (const QPointer<QQuickItem> &item : held)
        QVERIFY(item);
}

void tst_ShelfViews::badge_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("round");
    QTest::newRow("1") << 1 << true;
    QTest::newRow("12") << 12 << false;
}

void tst_ShelfViews::badge()
{
    QFETCH(int, count);
    QFETCH(bool, round);
    QQuickItem *badge = m_harness->load("import Orvo\nCountBadge {}", {{u"count"_s, count}});
    QVERIFY2(badge, qPrintable(m_harness->errors()));
    QCOMPARE(badge->height(), 17.0);
    QCOMPARE(badge->width() == 17.0, round);
    QVERIFY(badge->width() >= 17.0);
    const QImage image = m_harness->grab(badge, 2);
    ViewHarness::save(image, u"shelf-badge-%1"_s.arg(count));
    QVERIFY2(near(image.pixel(image.width() / 2, 3), QColor(255, 69, 58)), qPrintable(describe(image.pixel(image.width() / 2, 3))));
}

void tst_ShelfViews::dropZoneLooks()
{
    QQuickItem *row = m_harness->load("import QtQuick\nimport Orvo\nRow { spacing: 10; padding: 10\n"
                                      "DropZone { width: 128; height: 98; targeted: false }\n"
                                      "DropZone { width: 128; height: 98; targeted: true } }");
    QVERIFY2(row, qPrintable(m_harness->errors()));
    const QImage image = m_harness->grab(row, 2);
    ViewHarness::save(image, u"shelf-dropzone-looks"_s);
    // The plain card's border is dashed: along its top edge, some points are
    // drawn and some are not; the targeted card's border is solid.
    auto borderCoverage = [&](int left) {
        int drawn = 0, total = 0;
        for (int x = (left + 24) * 2; x < (left + 104) * 2; x += 1) {
            ++total;
            if (qAlpha(image.pixel(x, 10 * 2 + 1)) > 100)
                ++drawn;
        }
        return double(drawn) / total;
    };
    const double plain = borderCoverage(10);
    QVERIFY2(plain > 0.3 && plain < 0.75, qPrintable(QString::number(plain)));
    // The targeted card is 3 % larger, so its top edge is a little higher.
    const double targeted = [&] {
        int drawn = 0, total = 0;
        const int y = qRound((10 + 49 - 49 * 1.03) * 2) + 1;
        for (int x = (148 + 24) * 2; x < (148 + 104) * 2; ++x) {
            ++total;
            if (qAlpha(image.pixel(x, y)) > 100)
                ++drawn;
        }
        return double(drawn) / total;
    }();
    QVERIFY2(targeted > 0.95, qPrintable(QString::number(targeted)));
    // Fill: 0.09 against 0.24 of the zone blue.
    const int plainFill = qAlpha(image.pixel((10 + 64) * 2, (10 + 80) * 2));
    const int strongFill = qAlpha(image.pixel((148 + 64) * 2, (10 + 80) * 2));
    QVERIFY2(qAbs(plainFill - 23) <= 4, qPrintable(QString::number(plainFill)));
    QVERIFY2(qAbs(strongFill - 61) <= 4, qPrintable(QString::number(strongFill)));
}

void tst_ShelfViews::dropZones_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("empty shelf") << 0;
    QTest::newRow("one item") << 1;
    QTest::newRow("twelve items") << 12;
}

void tst_ShelfViews::dropZones()
{
    QFETCH(int, count);
    fill(count);
    m_model->setDropMode(true);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QQuickItem *airDrop = nullptr, *shelf = nullptr;
    QTRY_VERIFY((airDrop = named(body, u"airDropCard"_s)) && (shelf = named(body, u"shelfCard"_s)));
    // Two 128-point cards, 10 apart, 6 points below the notch, 14 above the
    // bottom.
    const QRectF a = airDrop->mapRectToItem(body, QRectF(0, 0, airDrop->width(), airDrop->height()));
    const QRectF s = shelf->mapRectToItem(body, QRectF(0, 0, shelf->width(), shelf->height()));
    QCOMPARE(a.width(), 128.0);
    QCOMPARE(s.left() - a.right(), 10.0);
    QCOMPARE(a.top(), 32.0 + 6);
    QCOMPARE(a.height(), 98.0);
    QVERIFY(a.center().x() < s.center().x());
    QQuickItem *badge = named(body, u"shelfBadge"_s);
    QCOMPARE(badge != nullptr, count > 0);
    if (badge)
        QCOMPARE(badge->property("count").toInt(), count);

    const QImage image = m_harness->grab(body, 2);
    ViewHarness::save(image, u"shelf-dropzones-"_s + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-'));
    if (badge) {
        const QPointF c = badge->mapToItem(body, QPointF(badge->width() / 2, 4));
        QVERIFY(near(image.pixel(qRound(c.x() * 2), qRound(c.y() * 2)), QColor(255, 69, 58)));
    }
}

void tst_ShelfViews::shelfPage_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << 0;
    QTest::newRow("three") << 3;
    QTest::newRow("eight") << 8;
}

void tst_ShelfViews::shelfPage()
{
    QFETCH(int, count);
    fill(count);
    m_model->setSelectedPage(IslandPage::Shelf);
    m_model->setState(IslandModel::State::Expanded);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QQuickItem *empty = nullptr;
    QTRY_VERIFY(named(body, u"shelfList"_s) || (empty = named(body, u"emptyState"_s)));
    QCOMPARE(empty != nullptr, count == 0);
    const auto tiles = find(body, [](QQuickItem *i) { return i->objectName() == u"tileName"_s; });
    QCOMPARE(tiles.size(), qMin(count, 5));
    if (count > 0) {
        QCOMPARE(named(body, u"countText"_s)->property("text").toString(), ShelfPagePresenter::countText(count));
        QCOMPARE(tiles.first()->property("text").toString(), QFileInfo(m_files.last()).fileName());
    }
    QQuickItem *more = named(body, u"moreText"_s);
    QCOMPARE(more ? more->property("text").toString() : QString(), ShelfPagePresenter::moreText(count));
    const QImage image = m_harness->grab(body, 2);
    ViewHarness::save(image, u"shelf-page-"_s + QString::fromUtf8(QTest::currentDataTag()));
}

// Two reachable devices: the page shows the sharing sheet with their names;
// the files go to the one clicked.
void tst_ShelfViews::shelfPageAsksForTheDevice()
{
    fill(2);
    m_sharing->reachable = {{u"phone"_s, u"Pixel de Léa"_s}, {u"tablet"_s, u"Tablette du salon"_s}};
    m_model->setSelectedPage(IslandPage::Shelf);
    m_model->setState(IslandModel::State::Expanded);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QTRY_VERIFY(named(body, u"shelfList"_s));
    QVERIFY(!named(body, u"deviceSheet"_s));
    m_services->shelf()->airDropIds();
    QQuickItem *sheet = nullptr;
    QTRY_VERIFY((sheet = named(body, u"deviceSheet"_s)));
    QQuickItem *tablet = named(body, u"device_tablet"_s);
    QVERIFY(tablet && named(body, u"device_phone"_s) && named(body, u"cancelShareButton"_s));
    QCOMPARE(tablet->property("text").toString(), u"Tablette du salon"_s);
    const QImage image = m_harness->grab(body, 2);
    ViewHarness::save(image, u"shelf-page-device-choice"_s);
    QVERIFY(m_sharing->sent.isEmpty());
    QVERIFY(QMetaObject::invokeMethod(tablet, "clicked"));
    QCOMPARE(m_sharing->sentTo, QStringList{u"tablet"_s});
    QCOMPARE(m_sharing->sent.first().size(), 2);
    QTRY_VERIFY(!named(body, u"deviceSheet"_s));
    // The footer names the device while the files go.
    QCOMPARE(named(body, u"countText"_s)->property("text").toString(), ShelfService::sendingText(u"Tablette du salon"_s));
    ViewHarness::save(m_harness->grab(body, 2), u"shelf-page-sending"_s);
}

// Mend: every tile repainted whenever any picture changed.
void tst_ShelfViews::onlyTheChangedTileRepaints()
{
    fill(3);
    m_model->setSelectedPage(IslandPage::Shelf);
    m_model->setState(IslandModel::State::Expanded);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QList<QQuickItem *> images;
    QTRY_COMPARE((images = find(body, [](QQuickItem *i) { return i->objectName() == u"tileImage"_s; })).size(), 3);
    QHash<QString, int> before;
    for (QQuickItem *item : images)
        before.insert(item->property("path").toString(), static_cast<ShelfTileImage *>(item)->repaints());
    emit m_services->shelf()->thumbnailChanged(m_files.at(1));
    for (QQuickItem *item : images) {
        const QString path = item->property("path").toString();
        QCOMPARE(static_cast<ShelfTileImage *>(item)->repaints() - before.value(path), path == m_files.at(1) ? 1 : 0);
    }
}

// The tile's menu, made on the first right click, opens with its four
// actions, and taking the file off the shelf from it does.
void tst_ShelfViews::rightClickOpensTheTileMenu()
{
    fill(1);
    m_model->setSelectedPage(IslandPage::Shelf);
    m_model->setState(IslandModel::State::Expanded);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QList<QQuickItem *> images;
    QTRY_COMPARE((images = find(body, [](QQuickItem *i) { return i->objectName() == u"tileImage"_s; })).size(), 1);
    QQuickItem *tile = images.first()->parentItem();
    while (tile && !tile->property("menu").isValid())
        tile = tile->parentItem();
    QVERIFY(tile);
    QVERIFY(!tile->property("menu").value<QObject *>());
    const QPoint at = images.first()->mapToScene(QPointF(images.first()->width() / 2, images.first()->height() / 2)).toPoint();
    QTest::mouseClick(&m_harness->window(), Qt::RightButton, {}, at);
    QObject *menu = nullptr;
    QTRY_VERIFY((menu = tile->property("menu").value<QObject *>()));
    QTRY_VERIFY(menu->property("opened").toBool());
    QCOMPARE(menu->property("count").toInt(), 5); // four actions and a separator
    QQuickItem *remove = nullptr;
    QVERIFY(QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, remove), Q_ARG(int, 4)));
    QVERIFY(remove);
    QCOMPARE(remove->property("text").toString(), u"Retirer de l'étagère"_s);
    QVERIFY(QMetaObject::invokeMethod(remove, "triggered"));
    QTRY_COMPARE(m_services->shelf()->items().size(), 0);
}

void tst_ShelfViews::browserDragOnThePage_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::newRow("web address and image") << false;
    QTest::newRow("file, web address and image") << true;
}

// Mend: a browser's image drag (its web address, then the image) dropped on
// the page was taken and added nothing. Sent through the window as Qt
// delivers a drag from another program.
void tst_ShelfViews::browserDragOnThePage()
{
    QFETCH(bool, withFile);
    m_model->setSelectedPage(IslandPage::Shelf);
    m_model->setState(IslandModel::State::Expanded);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QQuickItem *empty = nullptr;
    QTRY_VERIFY((empty = named(body, u"emptyState"_s)));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QMimeData drag;
    QList<QUrl> urls{QUrl(u"https://photos.example.org/plage.png"_s)};
    QString file;
    if (withFile) {
        QDir().mkpath(m_settings->filePath(u"docs"_s));
        file = m_settings->filePath(u"docs/plage.png"_s);
        QVERIFY(picture.save(file, "PNG"));
        urls.append(QUrl::fromLocalFile(file));
    }
    drag.setUrls(urls);
    drag.setData(u"text/html"_s, "<img src=\"https://photos.example.org/plage.png\">");
    drag.setText(u"https://photos.example.org/plage.png"_s);
    drag.setData(u"image/png"_s, png);

    const QPointF at = empty->mapToScene(QPointF(empty->width() / 2, empty->height() / 2));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_harness->window(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_harness->window(), &drop);
    QTRY_COMPARE(m_services->shelf()->count(), 1);
    const QString path = m_services->shelf()->items().first().path;
    if (withFile) {
        QCOMPARE(path, file); // a file still wins
    } else {
        QVERIFY2(path.startsWith(ShelfService::folder() + u'/') && path.endsWith(u".png"_s), qPrintable(path));
        QCOMPARE(QImage(path).size(), QSize(30, 20));
    }
}

// Files dropped on the sharing card with two devices in reach: the island
// opens on the shelf page, where the sheet asks which device.
void tst_ShelfViews::sharingCardDropOpensTheChoice()
{
    QDir().mkpath(m_settings->filePath(u"docs"_s));
    const QString path = m_settings->filePath(u"docs/plan.pdf"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    m_sharing->reachable = {{u"phone"_s, u"Pixel"_s}, {u"tablet"_s, u"Tablette"_s}};
    QVERIFY(m_model->state() != IslandModel::State::Expanded);
    m_model->setDropMode(true);
    QVERIFY(m_model->dropOnAirDrop(QList<QUrl>{QUrl::fromLocalFile(path)}));
    QTRY_COMPARE(m_model->state(), IslandModel::State::Expanded);
    QCOMPARE(m_model->selectedPage(), IslandPage::Shelf);
    QCOMPARE(m_services->shelf()->shareDevices().size(), 2);
    QVERIFY(m_sharing->sent.isEmpty());
    QCOMPARE(m_services->shelf()->count(), 0); // sent, not shelved
}

QTEST_MAIN(tst_ShelfViews)

#include "tst_ShelfViews.moc"
