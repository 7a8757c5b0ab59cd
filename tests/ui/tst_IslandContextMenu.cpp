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

QTEST_MAIN(tst_IslandContextMenu)
#include "tst_IslandContextMenu.moc"
