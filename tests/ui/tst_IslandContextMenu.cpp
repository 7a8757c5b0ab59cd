#include "ViewHarness.h"
#include "fakes/TestSettings.h"
#include "island/IslandModel.h"
#include "island/views/IslandContextMenu.h"
#include "shared/AppSettings.h"
#include "services/Services.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class tst_IslandContextMenu : public QObject
{
    Q_OBJECT

private slots:
    void entriesFollowTheState_data();
    void entriesFollowTheState();
    void settingsFromAnOpenIslandClosesItFirst();
    void readsInTheDarkStyle();
};

namespace {

struct Fixture
{
    TestSettings settings;
    Services services{settings};
    IslandModel model{services};
};

QStringList titles(QMenu *menu)
{
    QStringList list;
    for (QAction *action : menu->actions())
        list.append(action->isSeparator() ? u"—"_s : action->text());
    return list;
}

QAction *action(QMenu *menu, const QString &title)
{
    for (QAction *a : menu->actions())
        if (a->text() == title)
            return a;
    return nullptr;
}

} // namespace

void tst_IslandContextMenu::entriesFollowTheState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("collapsed") << int(IslandModel::State::Collapsed)
                               << QStringList{u"Réglages…"_s, u"Ouvrir l'île"_s, u"—"_s, u"Quitter Veyra"_s};
    QTest::newRow("peek") << int(IslandModel::State::Peek)
                          << QStringList{u"Réglages…"_s, u"Ouvrir l'île"_s, u"—"_s, u"Quitter Veyra"_s};
    QTest::newRow("expanded") << int(IslandModel::State::Expanded)
                              << QStringList{u"Réglages…"_s, u"Refermer l'île"_s, u"—"_s, u"Quitter Veyra"_s};
}

void tst_IslandContextMenu::entriesFollowTheState()
{
    QFETCH(int, state);
    QFETCH(QStringList, entries);
    Fixture f;
    f.model.setState(IslandModel::State(state));
    std::unique_ptr<QMenu> menu(IslandContextMenu::build(&f.model));
    QCOMPARE(titles(menu.get()), entries);

    // The second entry opens a closed island and closes an open one.
    menu->actions().at(1)->trigger();
    QCOMPARE(f.model.state() == IslandModel::State::Expanded, state != int(IslandModel::State::Expanded));
}

void tst_IslandContextMenu::settingsFromAnOpenIslandClosesItFirst()
{
    Fixture f;
    QStringList opened;
    bool collapsedFirst = false;
    const QMetaObject::Connection opener =
        QObject::connect(&f.model, &IslandModel::settingsRequested, [&](const QString &pane) {
            collapsedFirst = f.model.state() != IslandModel::State::Expanded;
            opened.append(pane);
        });
    f.model.setState(IslandModel::State::Expanded);
    std::unique_ptr<QMenu> menu(IslandContextMenu::build(&f.model));
    action(menu.get(), u"Réglages…"_s)->trigger();
    QCOMPARE(opened, QStringList{QString()});
    QVERIFY(collapsedFirst);

    // Without a settings opener it only closes the island.
    QObject::disconnect(opener);
    f.model.setState(IslandModel::State::Expanded);
    std::unique_ptr<QMenu> again(IslandContextMenu::build(&f.model));
    action(again.get(), u"Réglages…"_s)->trigger();
    QVERIFY(f.model.state() != IslandModel::State::Expanded);
}

// The menu in the island's dark style: an ordinary entry, the one under the
// pointer and one that cannot be chosen each read at 4.5:1 or more.
void tst_IslandContextMenu::readsInTheDarkStyle()
{
    Fixture f;
    f.model.setState(IslandModel::State::Expanded);
    std::unique_ptr<QMenu> menu(IslandContextMenu::build(&f.model));
    QAction *settings = action(menu.get(), u"Réglages…"_s);
    QAction *close = action(menu.get(), u"Refermer l'île"_s);
    QAction *quit = action(menu.get(), u"Quitter Veyra"_s);
    QVERIFY(settings && close && quit);
    quit->setEnabled(false);
    menu->adjustSize();
    menu->setActiveAction(close);
    const QImage image = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ViewHarness::save(image, u"island-context-menu"_s);
    QVERIFY(luminance(image.pixel(image.width() / 2, 2)) < 0.1); // a dark card
    for (QAction *entry : {settings, close, quit}) {
        const QRect area = menu->actionGeometry(entry);
        const double ratio = strongestContrast(image, area, image.pixel(area.left() + 2, area.center().y()));
        QVERIFY2(ratio >= 4.5, qPrintable(entry->text() + u": "_s + QString::number(ratio, 'f', 2)));
    }
    // The entry under the pointer stands out from the card.
    const QRect hovered = menu->actionGeometry(close);
    QVERIFY(image.pixel(hovered.left() + 3, hovered.center().y())
            != image.pixel(image.width() / 2, menu->actionGeometry(settings).center().y() - 6));
}

QTEST_MAIN(tst_IslandContextMenu)
#include "tst_IslandContextMenu.moc"
