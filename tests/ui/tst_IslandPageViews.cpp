#include "island/views/IslandPageViews.h"
#include "shared/OrvoQml.h"

#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;

class tst_IslandPageViews : public QObject
{
    Q_OBJECT

private slots:
    void pageViewNames_data();
    void pageViewNames();
    void findsViewsThatExistAndNothingElse();
};

void tst_IslandPageViews::pageViewNames_data()
{
    QTest::addColumn<IslandPage>("page");
    QTest::addColumn<QString>("view");
    QTest::newRow("music") << IslandPage::Music << u"MusicPageView"_s;
    QTest::newRow("codex") << IslandPage::Codex << u"CodexPageView"_s;
}

void tst_IslandPageViews::pageViewNames()
{
    QFETCH(IslandPage, page);
    QFETCH(QString, view);
    QCOMPARE(IslandPageViews::pageViewName(page), view);
}

void tst_IslandPageViews::findsViewsThatExistAndNothingElse()
{
    QQmlEngine engine;
    OrvoQml::prepare(engine);
    IslandPageViews views(&engine);

    QQmlComponent *shape = views.component(u"IslandShape"_s);
    QVERIFY(shape);
    QScopedPointer<QObject> made(shape->create());
    QVERIFY(qobject_cast<QQuickItem *>(made.data()));
    QCOMPARE(views.component(u"IslandShape"_s), shape);

    QCOMPARE(views.component(u"NoSuchPageView"_s), nullptr);
    QCOMPARE(views.component(QString()), nullptr);
}

QTEST_MAIN(tst_IslandPageViews)
#include "tst_IslandPageViews.moc"
