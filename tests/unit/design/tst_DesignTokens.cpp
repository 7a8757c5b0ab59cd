#include "design/Color.h"
#include "design/Fonts.h"
#include "design/IslandMetrics.h"
#include "design/RenderContext.h"
#include "design/Symbol.h"
#include "design/SymbolImage.h"
#include "design/Typography.h"
#include "shared/OrvoQml.h"

#include <QFontDatabase>
#include <QPainter>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRawFont>
#include <QSignalSpy>
#include <QTextLayout>
#include <QtTest>

class TestDesignTokens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Fonts::load()); }

    void springsSettleOnTarget_data()
    {
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<bool>("overshoots");
        QTest::newRow("spring") << 0.42 << 0.8 << 567 << true;
        QTest::newRow("snappy") << 0.32 << 0.86 << 447 << true;
        QTest::newRow("press") << 0.24 << 0.65 << 396 << true;
        QTest::newRow("critical") << 0.5 << 1.0 << 735 << false;
    }
    void springsSettleOnTarget()
    {
        QFETCH(double, response);
        QFETCH(double, damping);
        QFETCH(int, durationMs);
        QFETCH(bool, overshoots);
        const Spring spring{response, damping};
        QCOMPARE(spring.durationMs(), durationMs);
        QCOMPARE(spring.progress(0), 0.0);
        QCOMPARE(spring.progress(1), 1.0);
        for (double t = spring.settlingTime(); t < 3 * spring.settlingTime(); t += 0.001)
            QVERIFY(std::abs(spring.value(t) - 1) <= 0.001);
        QVERIFY(std::abs(spring.value(spring.settlingTime() - 0.002) - 1) > 0.001);
        double peak = 0;
        for (int i = 0; i <= 200; ++i)
            peak = std::max(peak, spring.progress(i / 200.0));
        QCOMPARE(peak > 1.0005, overshoots);
        // Early motion is fast: a spring covers most of the way in its first quarter.
        QVERIFY(spring.progress(0.25) > 0.6);
    }

    void islandMetricsReachQmlAsCustomEasing()
    {
        QQmlEngine engine;
        OrvoQml::prepare(engine);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Orvo
            NumberAnimation { duration: IslandMetrics.springDuration; easing: IslandMetrics.snappy }
        )", QUrl(QStringLiteral("qrc:/test.qml")));
        std::unique_ptr<QObject> anim(component.create());
        QVERIFY2(anim, qPrintable(component.errorString()));
        const auto curve = anim->property("easing").value<QEasingCurve>();
        QCOMPARE(curve.type(), QEasingCurve::Custom);
        QCOMPARE(curve.valueForProgress(0.3), IslandMetrics::snappySpec.progress(0.3));
        QCOMPARE(anim->property("duration").toInt(), 567);
    }

    void colourTokens_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("claude") << u"claude"_qs << QColor(217, 119, 87);
        QTest::newRow("codex") << u"codex"_qs << QColor(16, 163, 127);
        QTest::newRow("slack") << u"slack"_qs << QColor(224, 30, 90);
        QTest::newRow("green") << u"systemGreenDark"_qs << QColor(48, 209, 88);
        QTest::newRow("red") << u"systemRedDark"_qs << QColor(255, 69, 58);
        QTest::newRow("yellow") << u"systemYellowDark"_qs << QColor(255, 214, 10);
        QTest::newRow("orange") << u"systemOrangeDark"_qs << QColor(255, 159, 10);
        QTest::newRow("blue") << u"systemBlueDark"_qs << QColor(10, 132, 255);
        QTest::newRow("pink") << u"systemPinkDark"_qs << QColor(255, 55, 95);
        QTest::newRow("secondary") << u"secondaryOnBlack"_qs << QColor(255, 255, 255, 143);
        QTest::newRow("tertiary") << u"tertiaryOnBlack"_qs << QColor(255, 255, 255, 82);
    }
    void colourTokens()
    {
        QFETCH(QString, token);
        QFETCH(QColor, expected);
        QQmlEngine engine;
        OrvoQml::prepare(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Orvo\nQtObject { property color c: Color." + token.toUtf8() + " }",
                          QUrl(QStringLiteral("qrc:/test.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("c").value<QColor>().rgba(), expected.rgba());
    }

    void symbolSafe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        QTest::newRow("registered") << u"music.note"_qs << u"xmark"_qs << u"music.note"_qs;
        QTest::newRow("unknown") << u"gobackward.15"_qs << u"gobackward"_qs << u"gobackward"_qs;
        QTest::newRow("same unknown, other fallback") << u"gobackward.15"_qs << u"xmark"_qs << u"xmark"_qs;
        QTest::newRow("letter case matters") << u"Music.Note"_qs << u"xmark"_qs << u"xmark"_qs;
        QTest::newRow("fallback is not checked") << u"nope"_qs << u"also.nope"_qs << u"also.nope"_qs;
        QTest::newRow("drawn mark") << u"orvo.codex"_qs << u"xmark"_qs << u"orvo.codex"_qs;
        QTest::newRow("empty") << QString() << u"xmark"_qs << u"xmark"_qs;
    }
    void symbolSafe()
    {
        QFETCH(QString, name);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        QCOMPARE(Symbol::safe(name, fallback), expected);

        QQmlEngine engine;
        OrvoQml::prepare(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Orvo\nQtObject { property string s: Symbol.safe(n, f);"
                          " property string n; property string f }",
                          QUrl(QStringLiteral("qrc:/test.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{u"n"_qs, name}, {u"f"_qs, fallback}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("s").toString(), expected);
    }

    // A typo in the registry would draw the ligature's letters instead of an icon.
    void everyRegisteredSymbolIsOneGlyphOfTheIconFont()
    {
        QFont font(Fonts::symbols());
        font.setPixelSize(24);
        QCOMPARE(QFontInfo(font).family(), Fonts::symbols());
        const QStringList names = Symbol::registeredNames();
        QVERIFY(names.contains(u"music.note"_qs));
        QVERIFY(names.contains(u"battery.100"_qs));
        for (const QString &name : names) {
            QTextLayout layout(Symbol::glyph(name), font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const auto runs = layout.glyphRuns();
            QVERIFY2(runs.size() == 1 && runs.first().glyphIndexes().size() == 1,
                     qPrintable(name + u" → "_qs + Symbol::glyph(name)));
        }
    }

    // Symbols of different meanings never draw the same picture, in one
    // colour as in several (the weather tile, the settings icons and the
    // icon sheet draw in one).
    void distinctMeaningsDrawDistinctly_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("pointer rays, double click") << u"cursorarrow.rays"_qs << u"cursorarrow.click.2"_qs;
        QTest::newRow("sun and cloud, cloud") << u"cloud.sun.fill"_qs << u"cloud.fill"_qs;
        QTest::newRow("sun, cloud and rain; cloud and rain") << u"cloud.sun.rain.fill"_qs << u"cloud.rain.fill"_qs;
        QTest::newRow("moon, sun with rain") << u"cloud.moon.rain.fill"_qs << u"cloud.sun.rain.fill"_qs;
        QTest::newRow("rain, cloud") << u"cloud.rain.fill"_qs << u"cloud.fill"_qs;
    }
    void distinctMeaningsDrawDistinctly()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        const auto draw = [](const QString &name) {
            QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            SymbolImage::paint(&painter, QRectF(0, 0, 96, 96), name, 80, Qt::white, Qt::black);
            return image;
        };
        const QImage first = draw(a);
        const QImage second = draw(b);
        int differing = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                differing += std::abs(qAlpha(first.pixel(x, y)) - qAlpha(second.pixel(x, y))) > 128;
        QVERIFY2(differing > 200, qPrintable(QString::number(differing)));
    }

    // The sun of "cloud.sun.fill" shows beside its cloud in one colour too.
    void cloudWithSunShowsTheSun()
    {
        const auto inkTopRight = [](const QString &name) {
            QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            SymbolImage::paint(&painter, QRectF(0, 0, 96, 96), name, 80, Qt::white, Qt::black);
            painter.end();
            int ink = 0;
            for (int y = 0; y < 30; ++y)
                for (int x = 60; x < 96; ++x)
                    ink += qAlpha(image.pixel(x, y)) > 128;
            return ink;
        };
        QVERIFY2(inkTopRight(u"cloud.sun.fill"_qs) > inkTopRight(u"cloud.fill"_qs) + 100,
                 qPrintable(QString::number(inkTopRight(u"cloud.sun.fill"_qs))));
    }

    // Wrapped French texts never start a line with ":", ";", "!", "?",
    // "»", a sign or a unit after its number, nor end one with "«".
    void frenchSpacing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("laid");
        const QString nb(Typography::noBreakSpace);
        QTest::newRow("quotes") << u"cliquez sur « Relancer Veyra » ; sinon"_qs
                                << u"cliquez sur «"_qs + nb + u"Relancer Veyra"_qs + nb + u"»"_qs + nb + u"; sinon"_qs;
        QTest::newRow("colon") << u"ordinateur : seuls"_qs << u"ordinateur"_qs + nb + u": seuls"_qs;
        QTest::newRow("question, exclamation") << u"16 h ? Oui !"_qs << u"16"_qs + nb + u"h"_qs + nb + u"? Oui"_qs + nb + u"!"_qs;
        QTest::newRow("no space: unchanged") << u"orvo://capture?dir=/tmp"_qs << u"orvo://capture?dir=/tmp"_qs;
        QTest::newRow("percent after its number") << u"alerte tous les 25 %."_qs << u"alerte tous les 25"_qs + nb + u"%."_qs;
        QTest::newRow("degrees, hours, sizes") << u"21 ° à 5 h, 3,2 Go libres"_qs
                                               << u"21"_qs + nb + u"° à 5"_qs + nb + u"h, 3,2"_qs + nb + u"Go libres"_qs;
        QTest::newRow("minutes and seconds") << u"dans 25 min et 10 s"_qs
                                             << u"dans 25"_qs + nb + u"min et 10"_qs + nb + u"s"_qs;
        QTest::newRow("a word after a number is no unit") << u"3 heures, 2 sessions, 5 moments"_qs
                                                          << u"3 heures, 2 sessions, 5 moments"_qs;
        QTest::newRow("a sign without a number stays free") << u"le % restant"_qs << u"le % restant"_qs;
        QTest::newRow("empty") << QString() << QString();
    }
    void frenchSpacing()
    {
        QFETCH(QString, text);
        QFETCH(QString, laid);
        QCOMPARE(Typography::french(text), laid);
    }

    void embeddedFontsAreRegistered()
    {
        // The serif comes on its first use, as when a view reads Fonts.serif.
        QCOMPARE(Fonts::instance()->property("serif").toString(), Fonts::serif());
        const QStringList families = QFontDatabase::families();
        for (const QString &family : {Fonts::ui(), Fonts::symbols(), Fonts::serif(), Fonts::emoji()})
            QVERIFY2(families.contains(family), qPrintable(family));
        QVERIFY(QFontDatabase::styles(Fonts::ui()).contains(u"Semi Bold"_qs));
        QFont serif(Fonts::serif());
        serif.setItalic(true);
        QVERIFY(QFontInfo(serif).italic());
        QCOMPARE(QFontInfo(serif).family(), Fonts::serif());
        QCOMPARE(QGuiApplication::font().family(), Fonts::ui());
    }

    // Each engine's flag is its own, off until set, and tells only changes.
    void snapshotFlagNotifiesOnChangeOnly()
    {
        QQmlEngine engine;
        OrvoQml::prepare(engine);
        RenderContext &context = RenderContext::of(engine);
        QCOMPARE(&RenderContext::of(engine), &context);
        QSignalSpy spy(&context, &RenderContext::isSnapshotChanged);
        context.setSnapshot(true);
        context.setSnapshot(true);
        QVERIFY(context.isSnapshot());
        QQmlEngine other;
        OrvoQml::prepare(other);
        QVERIFY(!RenderContext::of(other).isSnapshot());
        context.setSnapshot(false);
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_MAIN(TestDesignTokens)
#include "tst_DesignTokens.moc"
