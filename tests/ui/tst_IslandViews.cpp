#include "ViewHarness.h"

#include "design/Color.h"
#include "fakes/TestSettings.h"
#include "island/IslandModel.h"
#include "island/views/IslandShape.h"
#include "shared/AppSettings.h"
#include "services/Services.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;
using Kind = Transient::Kind;
using State = IslandModel::State;

namespace {

// The transients of the data tables, by row name.
std::optional<Kind> kindFor(const QString &name)
{
    if (name == u"volume")
        return Kind(Kind::Volume{0.5f, false, u"Haut-parleurs"_s});
    if (name == u"low battery")
        return Kind(Kind::LowBattery{7});
    if (name == u"track without artist")
        return Kind(Kind::Track{u"Lumière d'été"_s, QString()});
    if (name == u"slack")
        return Kind(Kind::Slack{u"Lina"_s, u"Salut"_s, 3});
    if (name == u"focus break")
        return Kind(Kind::Focus{u"Pause · 5 min"_s, u"Ensuite : session 2/3"_s, true});
    if (name == u"accessory")
        return Kind(Kind::Peripheral{u"Casque"_s, u"headphones"_s, true,
                                     {DeviceBattery{u"Gauche"_s, 20, u"earbuds"_s},
                                      DeviceBattery{u"Droite"_s, 21, u"earbuds"_s}}});
    if (name == u"long accessory")
        return Kind(Kind::Peripheral{u"Casque WH-1000XM4 de Léa"_s, u"headphones"_s, true,
                                     {DeviceBattery{u"Batterie"_s, 70, u"headphones"_s}}});
    if (name == u"event with a link" || name == u"event") {
        CalendarEvent event;
        event.id = u"revue"_s;
        event.title = u"Revue de design"_s;
        event.start = QDateTime::currentDateTime().addSecs(600);
        event.end = event.start.addSecs(1800);
        if (name == u"event with a link")
            event.meetingURL = u"https://meet.example.org/revue"_s;
        return Kind(Kind::Event{event});
    }
    if (name == u"claude") {
        ClaudeAlert alert;
        alert.percent = 90;
        alert.utilization = 91;
        return Kind(Kind::Claude{alert});
    }
    return std::nullopt;
}

} // namespace

// The island body on the demo data, as the panel and the captures draw it.
class tst_IslandViews : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void outlinePerPresentation_data();
    void outlinePerPresentation();
    void volumeWings_data();
    void volumeWings();
    void chargingWingsColour();
    void limitBannerColour_data();
    void limitBannerColour();
    void bannerTexts_data();
    void bannerTexts();
    void compactTexts_data();
    void compactTexts();
    void expandedHeaderAndDots();
    void outgoingContentKeepsItsLook();
    void pageChangesWithoutAnimationDoNotSlide();
    void expandedPagesFitTheirArea_data();
    void expandedPagesFitTheirArea();
    void trackBannerChangesInPlace();
    void bannerTextSpacingAndLineLimits();
    void eventBannerJoinsOnlyWithALink_data();
    void eventBannerJoinsOnlyWithALink();
    void wingsDrawWithoutBindingLoops_data();
    void wingsDrawWithoutBindingLoops();
    void wingsNamesUseTheirSide_data();
    void wingsNamesUseTheirSide();
    void bannersResizeWithoutBindingLoops_data();
    void bannersResizeWithoutBindingLoops();

private:
    QQuickItem *showBody();
    void stage(State state, std::optional<Kind> kind, IslandPage selected, std::optional<IslandPage> compact,
               bool drop = false);
    static QList<QQuickItem *> find(QQuickItem *root, const std::function<bool(QQuickItem *)> &match);
    static QStringList texts(QQuickItem *root);

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<IslandModel> m_model;
    std::unique_ptr<ViewHarness> m_harness;
};

void tst_IslandViews::init()
{
    // A binding loop in any view is a fault of that view.
    QTest::failOnWarning(QRegularExpression(u"Binding loop"_s));
    m_settings = std::make_unique<TestSettings>(TestSettings::Options{.slackInstalled = true});
    m_services = std::make_unique<Services>(*m_settings);
    Services::setQmlInstance(m_services.get());
    m_services->applyDemo();
    m_model = std::make_unique<IslandModel>(*m_services);
    m_model->setGeometry(NotchGeometry{QRectF(0, 0, 1470, 956), QSizeF(180, 32), true});
    m_harness = std::make_unique<ViewHarness>();
}

void tst_IslandViews::cleanup()
{
    m_harness.reset();
    m_model.reset();
    Services::setQmlInstance(nullptr);
    m_services.reset();
    m_settings.reset();
}

QQuickItem *tst_IslandViews::showBody()
{
    QQuickItem *body = m_harness->load("import Orvo\nIslandBody {}", {{u"model"_s, QVariant::fromValue(m_model.get())}});
    if (!body)
        qWarning().noquote() << m_harness->errors();
    return body;
}

void tst_IslandViews::stage(State state, std::optional<Kind> kind, IslandPage selected,
                            std::optional<IslandPage> compact, bool drop)
{
    m_model->setDropMode(drop);
    m_model->setState(state);
    m_model->setTransient(kind ? std::optional(Transient::make(*kind)) : std::nullopt);
    m_model->setSelectedPage(selected);
    m_model->setCompactPage(compact);
}

QList<QQuickItem *> tst_IslandViews::find(QQuickItem *root, const std::function<bool(QQuickItem *)> &match)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    if (match(root) && root->isVisible())
        found.append(root);
    for (QQuickItem *child : root->childItems())
        if (child->isVisible())
            found += find(child, match);
    return found;
}

// Every visible text: Text items and the one-line digit texts.
QStringList tst_IslandViews::texts(QQuickItem *root)
{
    QStringList list;
    for (QQuickItem *item : find(root, [](QQuickItem *i) {
             return i->inherits("QQuickText") || QByteArray(i->metaObject()->className()).startsWith("MonoDigitText");
         })) {
        if (item->parentItem() && QByteArray(item->parentItem()->parentItem() ? item->parentItem()->parentItem()->metaObject()->className() : "").startsWith("MonoDigitText"))
            continue;
        // Wrapped lines bind numbers to their units with no-break spaces
        // (checked where the layout is): the words are compared here.
        const QString text = item->property("text").toString().replace(QChar(0x00a0), u' ');
        if (!text.isEmpty())
            list.append(text);
    }
    return list;
}

void tst_IslandViews::outlinePerPresentation_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("top");
    QTest::addColumn<qreal>("bottom");
    const QString none, volume = u"volume"_s, low = u"low battery"_s;
    QTest::newRow("notch") << int(State::Collapsed) << none << false << false << QSizeF(180, 32) << 6.0 << 10.0;
    QTest::newRow("compact") << int(State::Collapsed) << none << false << true << QSizeF(296, 32) << 6.0 << 14.0;
    QTest::newRow("volume wings") << int(State::Collapsed) << volume << false << true << QSizeF(416, 32) << 6.0 << 14.0;
    QTest::newRow("banner") << int(State::Collapsed) << low << false << true << QSizeF(390, 86) << 10.0 << 26.0;
    QTest::newRow("expanded") << int(State::Expanded) << none << false << true << QSizeF(470, 182) << 12.0 << 32.0;
    QTest::newRow("drop") << int(State::Collapsed) << none << true << true << QSizeF(470, 150) << 12.0 << 32.0;
}

void tst_IslandViews::outlinePerPresentation()
{
    QFETCH(int, state);
    QFETCH(QString, kind);
    QFETCH(bool, drop);
    QFETCH(bool, compact);
    QFETCH(QSizeF, size);
    QFETCH(qreal, top);
    QFETCH(qreal, bottom);
    stage(State(state), kindFor(kind), IslandPage::Sound,
          compact ? std::optional(IslandPage::Sound) : std::nullopt, drop);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QCOMPARE(body->size(), size);
    const auto shapes = find(body, [](QQuickItem *i) { return qobject_cast<IslandShape *>(i); });
    QCOMPARE(shapes.size(), 1);
    auto *shape = qobject_cast<IslandShape *>(shapes.first());
    QCOMPARE(shape->topRadius(), top);
    QCOMPARE(shape->bottomRadius(), bottom);
    // The hit area is the outline: not the corner beside a shoulder.
    QVERIFY(!body->contains(QPointF(1, size.height() - 1)));
    QVERIFY(body->contains(QPointF(size.width() / 2, size.height() - 1)));

    const QImage image = m_harness->grab(body, 2);
    ViewHarness::save(image, u"body-"_s + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-'));
    const int w = image.width(), h = image.height();
    QCOMPARE(qAlpha(image.pixel(w / 2, h - 2)), 255);                    // bottom edge, middle: black
    QCOMPARE(image.pixel(w / 2, h - 2) & 0xffffff, 0u);
    QCOMPARE(qAlpha(image.pixel(int(top), h - 2)), 0);                   // below the bottom-left corner
    QCOMPARE(qAlpha(image.pixel(w - 1 - int(top), h - 2)), 0);           // below the bottom-right corner
    QCOMPARE(qAlpha(image.pixel(1, int(top) * 2)), 0);                   // beside the left shoulder
}

void tst_IslandViews::volumeWings_data()
{
    QTest::addColumn<float>("level");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<qreal>("fill");
    QTest::addColumn<int>("waves");
    QTest::newRow("half") << 0.5f << false << 33.0 << 2;
    QTest::newRow("muted") << 0.8f << true << 4.0 << 0;
    QTest::newRow("full") << 1.0f << false << 66.0 << 3;
    QTest::newRow("quiet") << 0.2f << false << 13.2 << 1;
}

void tst_IslandViews::volumeWings()
{
    QFETCH(float, level);
    QFETCH(bool, muted);
    QFETCH(qreal, fill);
    QFETCH(int, waves);
    stage(State::Collapsed, Kind(Kind::Volume{level, muted, u"Haut-parleurs"_s}), IslandPage::Music, std::nullopt);
    QQuickItem *body = showBody();
    QVERIFY(body);
    const auto fills = find(body, [](QQuickItem *i) { return i->objectName() == u"volumeFill"; });
    QCOMPARE(fills.size(), 1);
    QVERIFY(qAbs(fills.first()->width() - fill) < 1e-4);
    // The speaker's waves light up in proportion to the level.
    const auto drawnWaves = find(body, [](QQuickItem *i) { return i->objectName() == u"wave"; });
    QCOMPARE(drawnWaves.size(), muted ? 0 : 3);
    QCOMPARE(std::count_if(drawnWaves.begin(), drawnWaves.end(), [](QQuickItem *w) { return w->opacity() == 1.0; }),
             qsizetype(waves));
    // The bar ends 15 points from the right edge; it is 107 points into its side.
    const QPointF barLeft = fills.first()->mapToItem(body, QPointF(0, 2.5));
    QCOMPARE(barLeft.x(), 416.0 - 15 - 66);
    QVERIFY(texts(body).contains(u"Haut-parleurs"_s));

    const QImage image = m_harness->grab(body, 2);
    ViewHarness::save(image, u"wings-volume-"_s + QString::fromUtf8(QTest::currentDataTag()));
    const int y = int(barLeft.y() * 2);
    const int x0 = int(barLeft.x() * 2);
    // White inside the fill, the dim track after it.
    QVERIFY2(qGray(image.pixel(x0 + 3, y)) > 200, qPrintable(describe(image.pixel(x0 + 3, y))));
    if (fill < 60)
        QVERIFY(qGray(image.pixel(x0 + int(fill * 2) + 10, y)) < 80);
}

void tst_IslandViews::chargingWingsColour()
{
    stage(State::Collapsed, Kind(Kind::Charging{20, false, false}), IslandPage::Music, std::nullopt);
    QQuickItem *body = showBody();
    QVERIFY(body);
    const QStringList shown = texts(body);
    QVERIFY2(shown.contains(u"Sur batterie"_s), qPrintable(shown.join(u'|')));
    QVERIFY(shown.contains(u"20 %"_s));
    const auto status = find(body, [](QQuickItem *i) { return i->property("text").toString() == u"Sur batterie"; });
    QCOMPARE(status.first()->property("color").value<QColor>(), Color::systemRedDark());
}

void tst_IslandViews::limitBannerColour_data()
{
    QTest::addColumn<bool>("claude");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("title");
    QTest::newRow("claude 90: red") << true << 90 << Color::systemRedDark() << u"Claude · 90 % utilisés"_s;
    QTest::newRow("claude 89: brand") << true << 89 << Color::claude() << u"Claude · 89 % utilisés"_s;
    QTest::newRow("codex 80: brand") << false << 80 << Color::codex() << u"Codex · 80 % utilisés"_s;
}

void tst_IslandViews::limitBannerColour()
{
    QFETCH(bool, claude);
    QFETCH(int, percent);
    QFETCH(QColor, colour);
    QFETCH(QString, title);
    ClaudeAlert alert;
    alert.percent = percent;
    alert.utilization = percent;
    std::optional<Kind> kind = claude ? Kind(Kind::Claude{alert}) : Kind(Kind::Codex{alert});
    stage(State::Collapsed, kind, IslandPage::Music, std::nullopt);
    QQuickItem *body = showBody();
    QVERIFY(body);
    const QStringList shown = texts(body);
    QVERIFY2(shown.contains(title), qPrintable(shown.join(u'|')));
    QVERIFY(shown.contains(u"Limite de 5 h"_s));
    const QString percentText = QString::number(percent) + u" %"_s;
    const auto big = find(body, [&](QQuickItem *i) { return i->property("text").toString() == percentText; });
    QVERIFY(!big.isEmpty());
    QCOMPARE(big.first()->property("color").value<QColor>(), colour);

    // The percentage is drawn in that colour on the right of the band.
    const QImage image = m_harness->grab(body, 2);
    ViewHarness::save(image, u"banner-"_s + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-').remove(u':'));
    const QRectF r = big.first()->mapRectToItem(body, QRectF(0, 0, big.first()->width(), big.first()->height()));
    bool seen = false;
    for (int x = int(r.left() * 2); x < int(r.right() * 2) && !seen; ++x)
        for (int y = int(r.top() * 2); y < int(r.bottom() * 2) && !seen; ++y)
            seen = near(image.pixel(x, y), colour, 10);
    QVERIFY(seen);
}

void tst_IslandViews::bannerTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("low battery") << u"low battery"_s
                                 << QStringList{u"Batterie faible"_s, u"7 % restants · branchez votre ordinateur"_s, u"7 %"_s};
    QTest::newRow("track without artist") << u"track without artist"_s
                                          << QStringList{u"Lumière d'été"_s, u"À l'écoute"_s};
    QTest::newRow("slack") << u"slack"_s
                           << QStringList{u"Lina"_s, u"Salut"_s, u"3"_s};
    QTest::newRow("focus break") << u"focus break"_s
                                 << QStringList{u"Pause · 5 min"_s, u"Ensuite : session 2/3"_s};
    QTest::newRow("accessory") << u"accessory"_s
                               << QStringList{u"Casque"_s, u"Connecté"_s, u"20 %"_s, u"21 %"_s};
}

void tst_IslandViews::bannerTexts()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, expected);
    stage(State::Collapsed, kindFor(kind), IslandPage::Music, std::nullopt);
    QQuickItem *body = showBody();
    QVERIFY(body);
    const QStringList shown = texts(body);
    for (const QString &text : expected)
        QVERIFY2(shown.contains(text), qPrintable(text + u" not in "_s + shown.join(u'|')));
    // Nothing is drawn over the notch: the row starts below it.
    for (QQuickItem *item : find(body, [](QQuickItem *i) { return i->inherits("QQuickText"); }))
        if (!item->property("text").toString().isEmpty())
            QVERIFY(item->mapToItem(body, QPointF(0, 0)).y() >= 32);
}

void tst_IslandViews::compactTexts_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("trailing");
    QTest::newRow("sound") << int(IslandPage::Sound) << u"62 %"_s;
    QTest::newRow("devices: the accessory's level") << int(IslandPage::Devices) << u"79 %"_s;
    QTest::newRow("claude") << int(IslandPage::Claude) << u"42 %"_s;
}

void tst_IslandViews::compactTexts()
{
    QFETCH(int, page);
    QFETCH(QString, trailing);
    stage(State::Collapsed, std::nullopt, IslandPage(page), IslandPage(page));
    QQuickItem *body = showBody();
    QVERIFY(body);
    const auto found = find(body, [&](QQuickItem *i) { return i->property("text").toString() == trailing; });
    QVERIFY2(!found.isEmpty(), qPrintable(texts(body).join(u'|')));
    // Right side: ends 15 points from the island's right edge.
    const QRectF r = found.first()->mapRectToItem(body, QRectF(0, 0, found.first()->width(), found.first()->height()));
    QVERIFY2(qAbs(r.right() - (296 - 15)) < 1, qPrintable(QString::number(r.right())));
}

void tst_IslandViews::expandedHeaderAndDots()
{
    stage(State::Expanded, std::nullopt, IslandPage::Focus, IslandPage::Focus);
    QQuickItem *body = showBody();
    QVERIFY(body);
    const QStringList shown = texts(body);
    QVERIFY2(shown.contains(u"Flow"_s), qPrintable(shown.join(u'|')));
    QVERIFY(shown.contains(u"87 %"_s));

    const auto dots = find(body, [](QQuickItem *i) { return i->objectName().startsWith(u"dot-"); });
    QCOMPARE(dots.size(), m_settings->enabledPages().size());
    for (QQuickItem *dot : dots)
        QCOMPARE(dot->width(), dot->objectName() == u"dot-focus" ? 14.0 : 5.0);

    const QImage image = m_harness->grab(body, 2);
    ViewHarness::save(image, u"expanded-focus"_s);
    QQuickItem *wide = *std::find_if(dots.begin(), dots.end(), [](QQuickItem *d) { return d->objectName() == u"dot-focus"; });
    const QPointF centre = wide->mapToItem(body, QPointF(7, wide->height() / 2));
    QVERIFY2(qGray(image.pixel(int(centre.x() * 2), int(centre.y() * 2))) > 200,
             qPrintable(describe(image.pixel(int(centre.x() * 2), int(centre.y() * 2)))));
    // The gear sits 8 points after the battery glyph.
    QQuickItem *glyph = find(body, [](QQuickItem *i) { return i->objectName() == u"batteryGlyph"; }).value(0);
    QQuickItem *gear = find(body, [](QQuickItem *i) { return i->property("symbol").toString() == u"gearshape.fill"; }).value(0);
    QVERIFY(glyph && gear);
    const qreal glyphRight = glyph->mapToItem(body, QPointF(glyph->width(), 0)).x();
    QCOMPARE(gear->mapToItem(body, QPointF(0, 0)).x() - glyphRight, 8.0);
    // On the music page the title part is empty.
    m_model->setSelectedPage(IslandPage::Music);
    QVERIFY(!texts(body).contains(u"Musique"_s));
}

// A content that leaves keeps the kind and payload it was made with while it
// fades: a banner replaced by another, then a banner that ends.
void tst_IslandViews::outgoingContentKeepsItsLook()
{
    const auto accessory = [](const QString &name) {
        return Kind(Kind::Peripheral{name, u"headphones"_s, true, {DeviceBattery{u"Gauche"_s, 20, u"earbuds"_s}}});
    };
    stage(State::Collapsed, accessory(u"Casque"_s), IslandPage::Music, std::nullopt);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QQuickItem *host = find(body, [](QQuickItem *i) { return i->property("leavingCount").isValid(); }).value(0);
    QVERIFY(host);
    QVERIFY(texts(body).contains(u"Casque"_s));

    // Another accessory: a new banner replaces the shown one.
    m_model->setTransient(Transient::make(accessory(u"Clavier"_s)));
    QCOMPARE(host->property("leavingCount").toInt(), 1);
    QStringList shown = texts(body);
    QVERIFY2(shown.contains(u"Casque"_s) && shown.contains(u"Clavier"_s), qPrintable(shown.join(u'|')));
    QTRY_COMPARE_WITH_TIMEOUT(host->property("leavingCount").toInt(), 0, 10000);

    // An in-place update of the same transient reaches the shown content.
    stage(State::Collapsed, Kind(Kind::Volume{0.2f, false, u"Haut-parleurs"_s}), IslandPage::Music, std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(host->property("leavingCount").toInt(), 0, 10000);
    m_model->setTransient(Transient::make(Kind(Kind::Volume{0.7f, false, u"Haut-parleurs"_s})));
    QCOMPARE(host->property("leavingCount").toInt(), 0);
    const double level =
        host->property("item").value<QQuickItem *>()->property("shownPayload").toMap().value(u"level"_s).toDouble();
    QVERIFY2(qAbs(level - 0.7) < 1e-6, qPrintable(QString::number(level)));

    // The banner ends: while it fades it still shows its texts.
    m_model->setTransient(Transient::make(Kind(Kind::Slack{u"Lina"_s, u"Salut"_s, 3})));
    QTRY_COMPARE_WITH_TIMEOUT(host->property("leavingCount").toInt(), 0, 10000);
    m_model->setTransient(std::nullopt);
    QCOMPARE(host->property("leavingCount").toInt(), 1);
    shown = texts(body);
    QVERIFY2(shown.contains(u"Lina"_s) && shown.contains(u"Salut"_s), qPrintable(shown.join(u'|')));
}

// Opening on a page of an open island switches the page at once; a swipe
// slides.
void tst_IslandViews::pageChangesWithoutAnimationDoNotSlide()
{
    stage(State::Expanded, std::nullopt, IslandPage::Focus, IslandPage::Focus);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QQuickItem *view = find(body, [](QQuickItem *i) { return i->property("pageItem").isValid(); }).value(0);
    QVERIFY(view);
    m_model->expand(IslandPage::Weather);
    QCOMPARE(m_model->selectedPage(), IslandPage::Weather);
    auto *page = view->property("pageItem").value<QQuickItem *>();
    QVERIFY(page);
    QCOMPARE(page->x(), 0.0);
    QCOMPARE(page->opacity(), 1.0);

    m_model->selectPage(IslandPage::Sound, 1, true);
    page = view->property("pageItem").value<QQuickItem *>();
    QVERIFY(page->x() > 0 || page->opacity() < 1);
}

void tst_IslandViews::expandedPagesFitTheirArea_data()
{
    QTest::addColumn<IslandPage>("page");
    for (IslandPage page : {IslandPage::Music, IslandPage::Weather, IslandPage::Calendar, IslandPage::Focus,
                            IslandPage::Sound, IslandPage::Devices, IslandPage::Shelf, IslandPage::Slack,
                            IslandPage::Claude, IslandPage::Codex})
        QTest::newRow(QMetaEnum::fromType<IslandPage>().valueToKey(int(page))) << page;
}

// With the demo data, nothing of a page reaches below the page area of the
// open island (the page dots' row): the area clips, so whatever did would
// lose its bottom edge. What a page clips itself on purpose is not looked at.
void tst_IslandViews::expandedPagesFitTheirArea()
{
    QFETCH(IslandPage, page);
    stage(State::Expanded, std::nullopt, page, page);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QQuickItem *view = find(body, [](QQuickItem *i) { return i->property("pageItem").isValid(); }).value(0);
    QVERIFY(view);
    auto *host = view->property("pageItem").value<QQuickItem *>();
    QVERIFY(host);
    const QImage image = m_harness->grab(body, 2);
    ViewHarness::save(image, u"island-page-"_s + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(host->height() > 100);

    QStringList overflowing;
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            if (!child->isVisible() || child->opacity() == 0)
                continue;
            const QRectF box = child->mapRectToItem(host, QRectF(0, 0, child->width(), child->height()));
            if (child->width() > 0 && child->height() > 0 && box.bottom() > host->height() + 0.5)
                overflowing.append(QString::fromLatin1(child->metaObject()->className()) + u' '
                                   + child->objectName() + u" ends at "_s + QString::number(box.bottom()) + u" of "_s
                                   + QString::number(host->height()));
            if (!child->clip())
                visit(child);
        }
    };
    visit(host);
    QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(u"; "_s)));
}

// A new track in the shown banner: its lines are pushed up from below while
// the old ones leave; the artwork, the same, stays.
void tst_IslandViews::trackBannerChangesInPlace()
{
    stage(State::Collapsed, Kind(Kind::Track{u"Lumière d'été"_s, u"Les Marées"_s}), IslandPage::Music, std::nullopt);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QQuickItem *text = find(body, [](QQuickItem *i) { return i->objectName() == u"trackText"; }).value(0);
    QQuickItem *art = find(body, [](QQuickItem *i) { return i->objectName() == u"trackArtwork"; }).value(0);
    QVERIFY(text && art);
    QQuickItem *host = find(body, [](QQuickItem *i) { return i->property("leavingCount").isValid()
                                                              && i->property("key").isValid()
                                                              && i->property("sourceComponent").isValid(); })
                           .value(0);
    QVERIFY(host);

    m_model->setTransient(Transient::make(Kind(Kind::Track{u"Marée basse"_s, u"Les Marées"_s})));
    // The same banner, updated in place.
    QCOMPARE(host->property("leavingCount").toInt(), 0);
    QCOMPARE(text->property("leavingCount").toInt(), 1);
    auto *incoming = text->property("current").value<QQuickItem *>();
    QVERIFY(incoming && incoming->y() > 0); // comes up from below
    const QStringList shown = texts(text);
    QVERIFY2(shown.contains(u"Lumière d'été"_s) && shown.contains(u"Marée basse"_s), qPrintable(shown.join(u'|')));
    QCOMPARE(art->property("leavingCount").toInt(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(text->property("leavingCount").toInt(), 0, 10000);
    QCOMPARE(incoming->y(), 0.0);
}

// 12 + 8 + 12 points between a banner's text and its accessory; texts the
// design leaves unlimited wrap, the others stay on one line.
void tst_IslandViews::bannerTextSpacingAndLineLimits()
{
    stage(State::Collapsed, kindFor(u"slack"_s), IslandPage::Music, std::nullopt);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QQuickItem *badge = find(body, [](QQuickItem *i) { return i->objectName() == u"unreadBadge"; }).value(0);
    QQuickItem *title = find(body, [](QQuickItem *i) { return i->property("text").toString() == u"Lina"; }).value(0);
    QVERIFY(badge && title);
    QQuickItem *column = title->parentItem();
    const qreal columnRight = column->mapToItem(body, QPointF(column->width(), 0)).x();
    QCOMPARE(badge->mapToItem(body, QPointF(0, 0)).x() - columnRight, 32.0);
    QCOMPARE(title->property("maximumLineCount").toInt(), 1);

    stage(State::Collapsed, kindFor(u"low battery"_s), IslandPage::Music, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(texts(body).contains(u"Batterie faible"_s) && !texts(body).contains(u"Lina"_s), 10000);
    for (const QString &unlimited : {u"Batterie faible"_s, u"7 % restants · branchez votre ordinateur"_s}) {
        QQuickItem *line = find(body, [&](QQuickItem *i) {
                               return i->property("text").toString().replace(QChar(0x00a0), u' ') == unlimited;
                           }).value(0);
        QVERIFY2(line, qPrintable(unlimited));
        QVERIFY(line->property("maximumLineCount").toInt() > 1);
        QCOMPARE(line->property("wrapMode").toInt(), 4); // Text.Wrap
    }
}

void tst_IslandViews::eventBannerJoinsOnlyWithALink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("joins");
    QTest::newRow("with a link") << u"event with a link"_s << true;
    QTest::newRow("without") << u"event"_s << false;
}

// "Rejoindre" sits 12 + 8 + 12 points after the text column, and only for an
// event with a meeting link; without one the column reaches the spacer.
void tst_IslandViews::eventBannerJoinsOnlyWithALink()
{
    QFETCH(QString, kind);
    QFETCH(bool, joins);
    stage(State::Collapsed, kindFor(kind), IslandPage::Music, std::nullopt);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QTRY_VERIFY_WITH_TIMEOUT(texts(body).contains(u"Revue de design"_s), 10000);
    QQuickItem *title = find(body, [](QQuickItem *i) { return i->property("text").toString() == u"Revue de design"; }).value(0);
    QVERIFY(title);
    QQuickItem *column = title->parentItem();
    const qreal columnRight = column->mapToItem(body, QPointF(column->width(), 0)).x();
    const auto visibleJoin = [&] {
        return find(body, [](QQuickItem *i) {
                   return i->property("text").toString() == u"Rejoindre" && i->isVisible() && i->width() > 0;
               }).value(0);
    };
    if (!joins) {
        QVERIFY(!visibleJoin());
        QQuickItem *row = column->parentItem();
        QCOMPARE(row->mapToItem(body, QPointF(row->width(), 0)).x() - columnRight, 20.0);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(visibleJoin(), 10000);
    QQuickItem *button = visibleJoin();
    while (button && button->metaObject()->indexOfSignal("clicked()") < 0)
        button = button->parentItem();
    QVERIFY(button);
    QCOMPARE(button->mapToItem(body, QPointF(0, 0)).x() - columnRight, 32.0);
    QQuickItem *row = column->parentItem();
    QCOMPARE(button->mapToItem(body, QPointF(button->width(), 0)).x(), row->mapToItem(body, QPointF(row->width(), 0)).x());
}

void tst_IslandViews::wingsDrawWithoutBindingLoops_data()
{
    QTest::addColumn<QString>("row");
    QTest::newRow("charging") << u"charging"_s;
    QTest::newRow("unplugged") << u"unplugged"_s;
    QTest::newRow("drive mounted") << u"drive mounted"_s;
    QTest::newRow("drive ejected") << u"drive ejected"_s;
    QTest::newRow("display") << u"display"_s;
}

void tst_IslandViews::wingsDrawWithoutBindingLoops()
{
    QFETCH(QString, row);
    const std::map<QString, Kind> kinds = {
        {u"charging"_s, Kind(Kind::Charging{57, true, true})},
        {u"unplugged"_s, Kind(Kind::Charging{57, false, false})},
        {u"drive mounted"_s, Kind(Kind::Drive{u"Sauvegardes du dimanche soir"_s, true})},
        {u"drive ejected"_s, Kind(Kind::Drive{u"Sauvegardes"_s, false})},
        {u"display"_s, Kind(Kind::Display{u"Écran du bureau"_s, true})},
    };
    stage(State::Collapsed, kinds.at(row), IslandPage::Music, std::nullopt);
    QQuickItem *body = showBody();
    QVERIFY(body);
    // Both sides drawn, each within its share.
    QQuickItem *wings = find(body, [](QQuickItem *i) { return i->property("leadingItem").isValid(); }).value(0);
    QVERIFY(wings);
    for (const char *side : {"leadingItem", "trailingItem"}) {
        auto *item = wings->property(side).value<QQuickItem *>();
        QVERIFY(item);
        QVERIFY(item->width() > 0);
    }
    ViewHarness::save(m_harness->grab(body, 2), u"wings-"_s + row);
}

// A name in the wings stays on one line and keeps all of its side's share
// of the width: a long one ends with an ellipsis at the side's inner edge
// (15 points + the share from the island's edge), a short one is whole.
void tst_IslandViews::wingsNamesUseTheirSide_data()
{
    QTest::addColumn<QString>("kindName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cut");
    QTest::newRow("accessory, long") << u"peripheral"_s << u"Casque WH-1000XM4 de Léa"_s << true;
    QTest::newRow("accessory, short") << u"peripheral"_s << u"Casque"_s << false;
    QTest::newRow("drive, long") << u"drive"_s << u"Sauvegardes du dimanche soir"_s << true;
    QTest::newRow("drive, short") << u"drive"_s << u"Clé"_s << false;
    QTest::newRow("display, long") << u"display"_s << u"Écran du bureau de la salle 4"_s << true;
    QTest::newRow("audio route, long") << u"audioRoute"_s << u"Casque WH-1000XM4 de Léa"_s << true;
}

void tst_IslandViews::wingsNamesUseTheirSide()
{
    QFETCH(QString, kindName);
    QFETCH(QString, name);
    QFETCH(bool, cut);
    const std::map<QString, Kind> kinds = {
        {u"peripheral"_s, Kind(Kind::Peripheral{name, u"headphones"_s, false, {}})},
        {u"drive"_s, Kind(Kind::Drive{name, true})},
        {u"display"_s, Kind(Kind::Display{name, true})},
        {u"audioRoute"_s, Kind(Kind::AudioRoute{name, u"headphones"_s})},
    };
    stage(State::Collapsed, kinds.at(kindName), IslandPage::Music, std::nullopt);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QQuickItem *label = find(body, [&](QQuickItem *i) {
                            return i->inherits("QQuickText") && i->property("text").toString() == name;
                        }).value(0);
    QVERIFY(label);
    ViewHarness::save(m_harness->grab(body, 2), u"wings-name-"_s
                                                    + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-').remove(u','));
    QCOMPARE(label->property("lineCount").toInt(), 1);
    QCOMPARE(label->property("truncated").toBool(), cut);
    // Each side is (island width - 30 - (notch width - 8)) / 2 wide, 15
    // points in from the island's edge.
    const qreal side = (body->width() - 30 - (180 - 8)) / 2;
    const QRectF r = label->mapRectToItem(body, QRectF(0, 0, label->width(), label->height()));
    if (kindName == u"audioRoute") {
        const qreal inner = body->width() - 15 - side;
        QVERIFY2(r.left() >= inner - 0.5 && (!cut || r.left() < inner + 0.5), qPrintable(QString::number(r.left())));
    } else {
        const qreal inner = 15 + side;
        QVERIFY2(r.right() <= inner + 0.5 && (!cut || r.right() > inner - 0.5), qPrintable(QString::number(r.right())));
    }
}

// While the island grows from the notch into a banner (and shrinks back),
// the banner is laid out at every width on the way, down to narrower than
// its texts: no binding loop at any of them (init() fails on the warning),
// and the row ends within the band at its final width.
void tst_IslandViews::bannersResizeWithoutBindingLoops_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("low battery") << u"low battery"_s;
    QTest::newRow("accessory") << u"accessory"_s;
    QTest::newRow("long accessory") << u"long accessory"_s;
    QTest::newRow("claude") << u"claude"_s;
}

void tst_IslandViews::bannersResizeWithoutBindingLoops()
{
    QFETCH(QString, kind);
    stage(State::Collapsed, kindFor(kind), IslandPage::Music, std::nullopt);
    QQuickItem *body = showBody();
    QVERIFY(body);
    QQuickItem *banner = find(body, [](QQuickItem *i) { return i->property("row").isValid(); }).value(0);
    QVERIFY(banner);
    const qreal full = banner->width();
    QCOMPARE(full, 390.0);
    QList<qreal> widths;
    for (qreal w = full; w >= 120; w -= 7)
        widths << w;
    for (qreal w = 120; w <= full; w += 11)
        widths << w;
    widths << full;
    for (const qreal w : widths) {
        banner->setWidth(w);
        banner->polish();
        QCoreApplication::processEvents();
    }
    const QImage image = m_harness->grab(body, 2);
    ViewHarness::save(image, u"banner-resized-"_s + kind.replace(u' ', u'-'));
    for (QQuickItem *text : find(banner, [](QQuickItem *i) { return i->inherits("QQuickText"); })) {
        if (text->property("text").toString().isEmpty())
            continue;
        const QRectF r = text->mapRectToItem(banner, QRectF(0, 0, text->width(), text->height()));
        QVERIFY2(r.right() <= full - 22 + 0.5, qPrintable(text->property("text").toString()));
    }
}

QTEST_MAIN(tst_IslandViews)
#include "tst_IslandViews.moc"
