#include "app/StatusItemController.h"
#include "app/StatusMenuModel.h"
#include "app/StatusNotifierItem.h"
#include "fakes/RecordingMenuHost.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>

using namespace StatusMenuModel;

namespace {

const QList<Page> allPages = {
    {u"music"_qs, u"Musique"_qs, u"music.note"_qs},
    {u"weather"_qs, u"Météo"_qs, u"cloud.sun.fill"_qs},
    {u"claude"_qs, u"Claude"_qs, u"orvo.claude"_qs},
};

// One line per entry: "-" for a separator, else the title with markers.
QStringList render(const QList<Entry> &entries)
{
    QStringList lines;
    for (const Entry &e : entries) {
        if (e.isSeparator()) {
            lines << u"-"_qs;
            continue;
        }
        QString line = e.title;
        if (!e.enabled)
            line += u" [disabled]";
        if (e.checkable)
            line += e.checked ? u" [x]" : u" [ ]";
        if (!e.shortcut.isEmpty())
            line += u" <" + e.shortcut.toString(QKeySequence::PortableText) + u'>';
        lines << line;
    }
    return lines;
}

// The menu's host with every page, the weather page selected.
class Host final : public RecordingMenuHost
{
public:
    Host()
        : RecordingMenuHost(allPages, u"weather"_qs)
    {
    }
};

QAction *actionTitled(QMenu *menu, const QString &title)
{
    const auto actions = menu->actions();
    for (QAction *a : actions) {
        if (a->text() == title)
            return a;
    }
    return nullptr;
}

} // namespace

class TestStatusMenu : public QObject
{
    Q_OBJECT
private slots:
    void model_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QList<Page>>("pages");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("collapsed, three pages")
            << false << allPages << u"weather"_qs
            << QStringList{u"Ouvrir l'île"_qs, u"-"_qs, u"Aperçu [disabled]"_qs, u"Musique [ ]"_qs, u"Météo [x]"_qs,
                           u"Claude [ ]"_qs, u"-"_qs, u"Réglages… <Ctrl+,>"_qs, u"-"_qs, u"Quitter Veyra <Ctrl+Q>"_qs};
        QTest::newRow("expanded, music only")
            << true << QList<Page>{allPages.first()} << u"music"_qs
            << QStringList{u"Refermer l'île"_qs, u"-"_qs, u"Aperçu [disabled]"_qs, u"Musique [x]"_qs, u"-"_qs,
                           u"Réglages… <Ctrl+,>"_qs, u"-"_qs, u"Quitter Veyra <Ctrl+Q>"_qs};
        QTest::newRow("selected page disabled: nothing checked")
            << false << QList<Page>{allPages.first()} << u"claude"_qs
            << QStringList{u"Ouvrir l'île"_qs, u"-"_qs, u"Aperçu [disabled]"_qs, u"Musique [ ]"_qs, u"-"_qs,
                           u"Réglages… <Ctrl+,>"_qs, u"-"_qs, u"Quitter Veyra <Ctrl+Q>"_qs};
    }
    void model()
    {
        QFETCH(bool, expanded);
        QFETCH(QList<Page>, pages);
        QFETCH(QString, selected);
        QFETCH(QStringList, lines);
        QCOMPARE(render(build(expanded, pages, selected)), lines);
    }

    // The controller rebuilds from the host each time the menu opens, and its
    // items drive the host.
    void controllerRebuildsAndActs()
    {
        Host host;
        int settingsOpened = 0;
        StatusItemController controller(host, [&] { ++settingsOpened; });
        QCOMPARE(controller.item()->toolTip().title, u"Veyra"_qs);
        QCOMPARE(controller.item()->iconPixmap().size(), 2);

        host.expanded = true;
        emit controller.menu()->aboutToShow();
        QAction *toggle = actionTitled(controller.menu(), u"Refermer l'île"_qs);
        QVERIFY(toggle);
        toggle->trigger();
        QCOMPARE(host.calls, QStringList{u"collapse"_qs});

        host.expanded = false;
        host.pages = {allPages.at(0), allPages.at(2)};
        emit controller.menu()->aboutToShow();
        QVERIFY(!actionTitled(controller.menu(), u"Météo"_qs));
        QVERIFY(!actionTitled(controller.menu(), u"Claude"_qs)->icon().isNull()); // the drawn mark
        host.calls.clear();
        actionTitled(controller.menu(), u"Ouvrir l'île"_qs)->trigger();
        actionTitled(controller.menu(), u"Claude"_qs)->trigger();
        actionTitled(controller.menu(), u"Réglages…"_qs)->trigger();
        QCOMPARE(host.calls, (QStringList{u"expand()"_qs, u"page(claude)"_qs}));
        QCOMPARE(settingsOpened, 1);

        controller.selectPage(u"nowhere"_qs);
        QCOMPARE(host.calls.size(), 2);
    }

    void iconIsTheNotchedScreen()
    {
        const QImage icon = StatusItemController::drawIcon(2.0);
        QCOMPARE(icon.size(), QSize(40, 30));
        // Outline on the left edge, hollow screen, filled notch, clear corners.
        QVERIFY(qAlpha(icon.pixel(3, 15)) > 200);
        QCOMPARE(qAlpha(icon.pixel(20, 20)), 0);
        QVERIFY(qAlpha(icon.pixel(20, 8)) > 200);
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    }

    // The icon shows on a light panel and on a dark one.
    void iconReadsOnLightAndDarkPanels_data()
    {
        QTest::addColumn<QColor>("panel");
        QTest::newRow("light panel") << QColor(240, 240, 240);
        QTest::newRow("dark panel") << QColor(30, 30, 30);
    }
    void iconReadsOnLightAndDarkPanels()
    {
        QFETCH(QColor, panel);
        QImage onPanel(40, 30, QImage::Format_ARGB32_Premultiplied);
        onPanel.fill(panel);
        QPainter(&onPanel).drawImage(QRectF(0, 0, 40, 30), StatusItemController::drawIcon(2.0));
        // The screen's outline differs clearly from the panel.
        int contrast = 0;
        for (int y = 0; y < 30; ++y)
            contrast = std::max(contrast, std::abs(onPanel.pixelColor(3, y).lightness() - panel.lightness()));
        QVERIFY2(contrast > 120, qPrintable(QString::number(contrast)));
    }

    // The Codex badge of the menu shows on light menus as on dark ones.
    void codexEntryReadsOnLightAndDarkMenus_data()
    {
        QTest::addColumn<QColor>("menu");
        QTest::newRow("light menu") << QColor(Qt::white);
        QTest::newRow("dark menu") << QColor(40, 40, 40);
    }
    void codexEntryReadsOnLightAndDarkMenus()
    {
        QFETCH(QColor, menu);
        QPalette palette;
        palette.setColor(QPalette::Base, menu);
        palette.setColor(QPalette::Text, menu.lightness() > 128 ? QColor(20, 20, 20) : QColor(Qt::white));
        for (const QString &name : {u"orvo.codex"_qs, u"orvo.claude"_qs, u"music.note"_qs}) {
            QImage onMenu = StatusItemController::menuSymbol(name, palette);
            QImage shown(onMenu.size(), QImage::Format_ARGB32_Premultiplied);
            shown.fill(menu);
            QPainter painter(&shown);
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(shown.size())), onMenu);
            painter.end();
            int inked = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    inked += std::abs(shown.pixelColor(x, y).lightness() - menu.lightness()) > 100;
            QVERIFY2(inked > 40, qPrintable(name + u": "_qs + QString::number(inked)));
        }
    }
};

QTEST_MAIN(TestStatusMenu)
#include "tst_StatusMenu.moc"
