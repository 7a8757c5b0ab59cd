#include "IslandFixture.h"

#include "shared/OrvoQml.h"

#include <QQmlComponent>
#include <QQmlEngine>

// What the island views read of the model, seen from QML.
class TestIslandModelQml : public QObject
{
    Q_OBJECT

private slots:
    void init() { fx = std::make_unique<IslandFixture>(); }
    void cleanup() { fx.reset(); }

    void viewsReadTheModel();

private:
    std::unique_ptr<IslandFixture> fx;
};

void TestIslandModelQml::viewsReadTheModel()
{
    fx->settings->setSelectedPage(IslandPage::Weather);
    IslandModel &model = fx->make();
    model.show(Transient::Kind::Volume{0.25f, true, u"Haut-parleurs"_s});

    QQmlEngine engine;
    OrvoQml::prepare(engine);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Orvo
        QtObject {
            required property IslandModel model
            property string shown: model.presentationKey + "|" + model.transientStyle
            property bool wings: model.presentation === Presentation.Wings
            property bool expanded: model.presentation === Presentation.Expanded
            property bool collapsed: model.state === IslandModel.Collapsed
            property real level: model.transientPayload.level ?? -1
            property real width: model.size.width
            property bool onWeather: model.selectedPage === SettingsEnums.IslandPage.Weather
            property bool onSound: model.selectedPage === SettingsEnums.IslandPage.Sound
            property bool volume: model.transientKind === Transient.Volume
            property bool noTransient: model.transientKind === Transient.None
            function open() { model.expandPage("sound") }
        })",
                      QUrl(u"qrc:/island-model-test.qml"_s));
    std::unique_ptr<QObject> view(component.createWithInitialProperties({{u"model"_s, QVariant::fromValue(&model)}}));
    QVERIFY2(view, qPrintable(component.errorString()));

    QCOMPARE(view->property("shown").toString(), u"wings-volume|wings"_s);
    QCOMPARE(view->property("wings").toBool(), true);
    QCOMPARE(view->property("collapsed").toBool(), true);
    QCOMPARE(view->property("level").toDouble(), 0.25);
    QCOMPARE(view->property("width").toDouble(), 416.0);
    QCOMPARE(view->property("onWeather").toBool(), true);
    QCOMPARE(view->property("volume").toBool(), true);
    QCOMPARE(view->property("noTransient").toBool(), false);

    // Bindings follow the model.
    QMetaObject::invokeMethod(view.get(), "open");
    QCOMPARE(view->property("shown").toString(), u"expanded|"_s);
    QCOMPARE(view->property("wings").toBool(), false);
    QCOMPARE(view->property("expanded").toBool(), true);
    QCOMPARE(view->property("collapsed").toBool(), false);
    QCOMPARE(view->property("onWeather").toBool(), false);
    QCOMPARE(view->property("onSound").toBool(), true);
    QCOMPARE(view->property("volume").toBool(), false);
    QCOMPARE(view->property("noTransient").toBool(), true);
    QCOMPARE(view->property("level").toDouble(), -1.0); // no transient, empty payload
}

QTEST_MAIN(TestIslandModelQml)
#include "tst_IslandModelQml.moc"
