#pragma once

#include "SettingsViewFixture.h"
#include "services/shelf/ShelfItem.h"

// The window's frame and the general, island and about panes.
class TestSettingsView : public SettingsViewFixture
{
    Q_OBJECT

    // The contrast of `text` with the background of `holder` behind it,
    // sampled in the holder's left margin.
    static double textContrast(const QImage &image, QQuickItem *text, QQuickItem *holder)
    {
        if (!text || !holder)
            return 0;
        const QRgb background = image.pixel(holder->mapToScene(QPointF(3, holder->height() / 2)).toPoint());
        return strongestContrast(image, text->mapRectToScene(QRectF(0, 0, text->width(), text->height())).toRect(),
                                 background);
    }

    QImage grabWindow(const QString &name)
    {
        QImage image;
        auto result = root()->grabToImage();
        if (result) {
            QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
            if (ready.wait(10000))
                image = result->image();
        }
        ViewHarness::save(image, u"settings-"_s + name);
        return image.convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() { setUpWindow(); }
    void cleanup() { tearDownWindow(); }

    void sidebarAndColours()
    {
        m_controller->show(SettingsPane::General);
        QVERIFY2(m_controller->loadErrors().isEmpty(), qPrintable(m_controller->loadErrors()));
        QQuickWindow *window = m_controller->window();
        QTRY_VERIFY_WITH_TIMEOUT(window->isExposed(), 10000);
        QCOMPARE(window->size(), QSize(800, 580));
        QQuickItem *sidebar = item(u"sidebar"_s);
        QVERIFY(sidebar);
        QVERIFY(sidebar->width() >= 210 && sidebar->width() <= 270);
        QVERIFY(shown(item(u"brandHeader"_s)));
        for (const QString &pane : {u"general"_s, u"connections"_s, u"codex"_s, u"about"_s})
            QVERIFY2(item(u"sidebar."_s + pane), qPrintable(pane));

        const QImage image = render(u"general"_s);
        QVERIFY(!image.isNull());
        // The sidebar on the raised night, the pane on the night.
        QVERIFY2(near(image.pixel(4, image.height() - 4), QColor(17, 17, 20)),
                 qPrintable(describe(image.pixel(4, image.height() - 4))));
        QVERIFY2(near(image.pixel(image.width() - 3, image.height() - 3), QColor(10, 10, 11)),
                 qPrintable(describe(image.pixel(image.width() - 3, image.height() - 3))));

        // A sidebar row selects its pane; the title follows.
        click(u"sidebar.codex"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->router().pane(), std::optional(SettingsPane::Codex), 10000);
        QCOMPARE(window->title(), u"Réglages de Veyra"_s);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"navigationTitle"_s), u"Codex (ChatGPT)"_s, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"paneHeader.title"_s), u"Codex (ChatGPT)"_s, 10000);
        // Set from elsewhere: the detail follows.
        m_controller->show(SettingsPane::Island);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"paneHeader.title"_s), u"Île et aperçus"_s, 10000);
        QCOMPARE(text(u"navigationTitle"_s), u"Île et aperçus"_s);
        // No pane: general is shown, no sidebar row is highlighted.
        m_controller->router().setPane(std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"navigationTitle"_s), u"Général"_s, 10000);
        QCOMPARE(item(u"sidebar.general"_s)->property("selected").toBool(), false);
    }

    void generalPane()
    {
        m_controller->show(SettingsPane::General);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"openMode"_s), 10000);
        QCOMPARE(text(u"paneHeader.title"_s), u"Général"_s);
        QCOMPARE(text(u"paneHeader.text"_s), u"Comment l'île s'ouvre, où elle s'affiche et comment elle réagit."_s);
        QCOMPARE(text(u"openMode.label"_s), u"Ouvrir l'île"_s);
        QVERIFY(shown(item(u"hoverDelay"_s)));
        QCOMPARE(text(u"hoverDelay.value"_s), u"0.18 s"_s);
        QCOMPARE(text(u"launchAtLogin.label"_s), u"Ouvrir Veyra à l'ouverture de session"_s);
        QCOMPARE(item(u"showMenuBarIcon.switch"_s)->property("checked").toBool(), m_settings->showMenuBarIcon());
        QCOMPARE(text(u"gesture1.title"_s), u"Balayer à deux doigts \u2190 \u2192"_s);
        QCOMPARE(text(u"gesture3.detail"_s), u"Réglages, Quitter"_s);
        // The longest screen choice fits its menu button.
        auto *picker = item(u"display.picker"_s);
        QVERIFY(picker);
        QVERIFY(!picker->property("contentItem").value<QQuickItem *>()->property("truncated").toBool());
        render(u"general-hover"_s);
        renderWhole(u"general"_s);

        // A switch writes at once.
        const bool before = m_settings->compactActivities();
        click(u"compactActivities.switch"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->compactActivities(), !before, 10000);

        // Click mode: the delay row goes away.
        click(u"openMode.segment1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->openMode(), OpenMode::Click, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(item(u"hoverDelay"_s)), 10000);
        render(u"general-click"_s);
    }

    void islandPane()
    {
        m_settings->setDisabledPages({IslandPage::Codex});
        ShelfItem file;
        file.path = u"/tmp/a.txt"_s;
        m_services->shelf()->setItems({file, file, file});
        m_controller->show(SettingsPane::Island);
        const QString first = SettingsEnums::caseName(m_settings->pageOrder().first());
        const QString last = SettingsEnums::caseName(m_settings->pageOrder().last());
        QTRY_VERIFY_WITH_TIMEOUT(item(u"page."_s + first), 10000);
        QVERIFY(!item(u"page."_s + first + u".up"_s)->isEnabled());
        QVERIFY(item(u"page."_s + first + u".down"_s)->isEnabled());
        QVERIFY(!item(u"page."_s + last + u".down"_s)->isEnabled());
        QVERIFY(!item(u"page.codex.switch"_s)->property("checked").toBool());
        QVERIFY(item(u"page.music.switch"_s)->property("checked").toBool());
        QCOMPARE(text(u"page.music.title"_s), u"Musique"_s);
        QCOMPARE(text(u"dropZones.label"_s), u"Faire glisser un fichier vers l'encoche ouvre KDE Connect et l'étagère"_s);
        QCOMPARE(text(u"shelf.text"_s), u"3 fichiers"_s);
        QVERIFY(shown(item(u"shelf.clear"_s)));
        QCOMPARE(text(u"previewPage.label"_s), u"Aperçu affiché"_s);
        render(u"island"_s);
        renderWhole(u"island"_s);

        // Moving the second page up makes it first.
        const IslandPage second = m_settings->pageOrder().at(1);
        click(u"page."_s + SettingsEnums::caseName(second) + u".up"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->pageOrder().first(), second, 10000);

        // Below the fold: pressed through the button's own call.
        QVERIFY(QMetaObject::invokeMethod(item(u"shelf.clear"_s), "clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(text(u"shelf.text"_s), u"Vide"_s, 10000);
        QVERIFY(!shown(item(u"shelf.clear"_s)));
    }

    void aboutPane()
    {
        m_controller->show(SettingsPane::About);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"version"_s), 10000);
        QCOMPARE(text(u"version"_s), u"Version " ORVO_VERSION_TEXT ""_s);
        QCOMPARE(text(u"taglineLead"_s), u"L'encoche de votre PC,"_s);
        QCOMPARE(text(u"taglineTail"_s), u"enfin vivante."_s);
        QCOMPARE(text(u"privacy0.title"_s), u"Aucun compte, aucun suivi"_s);
        QCOMPARE(text(u"privacy1.detail"_s), u"api.open-meteo.com"_s);
        QCOMPARE(text(u"demoMode.label"_s), u"Données de démonstration"_s);
        QCOMPARE(item(u"quit"_s)->property("text").toString(), u"Quitter Veyra"_s);
        render(u"about"_s);
        renderWhole(u"about"_s);
    }

    // Every pane has its own view, which loads without error under its title.
    void everyPaneLoads()
    {
        for (SettingsPane pane : SettingsPanes::all()) {
            m_controller->show(pane);
            QQuickItem *detail = item(u"detail"_s);
            QVERIFY(detail);
            QTRY_COMPARE_WITH_TIMEOUT(detail->property("source").toUrl(), SettingsRouter::paneSource(pane), 10000);
            constexpr int ready = 1; // Loader.Ready
            QTRY_COMPARE_WITH_TIMEOUT(detail->property("status").toInt(), ready, 10000);
            QCOMPARE(text(u"navigationTitle"_s), SettingsPanes::title(pane));
            QVERIFY2(m_controller->loadErrors().isEmpty(), qPrintable(m_controller->loadErrors()));
        }
    }

    // Every open list reads in the window's dark style: the choice under
    // the pointer, the others and a picker that cannot be used each keep a
    // contrast of at least 4.5:1 with what is behind them, measured on the
    // rendered pixels.
    void openListsAreReadable_data()
    {
        QTest::addColumn<int>("pane");
        QTest::addColumn<QString>("picker");
        QTest::newRow("Écran") << int(SettingsPane::General) << u"display"_s;
        QTest::newRow("Aperçu") << int(SettingsPane::Island) << u"previewPage"_s;
        QTest::newRow("Lire depuis") << int(SettingsPane::Music) << u"musicSource"_s;
        QTest::newRow("Avance et recul") << int(SettingsPane::Music) << u"seekInterval"_s;
        QTest::newRow("Claude: source") << int(SettingsPane::Claude) << u"source"_s;
        QTest::newRow("Codex: source") << int(SettingsPane::Codex) << u"source"_s;
    }
    void openListsAreReadable()
    {
        QFETCH(int, pane);
        QFETCH(QString, picker);
        m_controller->show(SettingsPane(pane));
        QTRY_VERIFY_WITH_TIMEOUT(shown(findItem(root(), picker + u".picker"_s)), 10000);
        QQuickItem *box = item(picker + u".picker"_s);
        QQuickWindow *window = m_controller->window();
        QTRY_VERIFY_WITH_TIMEOUT(window->isExposed(), 10000);
        auto *popup = box->property("popup").value<QObject *>();
        QVERIFY(popup);
        QVERIFY(QMetaObject::invokeMethod(popup, "open"));
        QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), 10000);
        const QString first = picker + u".picker.choice0"_s;
        const QString second = picker + u".picker.choice1"_s;
        QTRY_VERIFY_WITH_TIMEOUT(shown(findItem(root(), second)), 10000);
        // The second choice highlighted (offscreen, the pointer does not
        // hover: moved as the arrow keys move it in an open list).
        for (int step = 0; step < 10 && box->property("highlightedIndex").toInt() != 1; ++step) {
            const int now = box->property("highlightedIndex").toInt();
            QVERIFY(QMetaObject::invokeMethod(box, now < 1 ? "incrementCurrentIndex" : "decrementCurrentIndex"));
            QTRY_VERIFY_WITH_TIMEOUT(box->property("highlightedIndex").toInt() != now, 10000);
        }
        QCOMPARE(box->property("highlightedIndex").toInt(), 1);
        // A long list opens at its current choice: bring the first two into view.
        if (auto *list = popup->property("contentItem").value<QObject *>(); list && list->inherits("QQuickListView"))
            QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtBeginning"));
        // Read once the list has settled where it opens (its entry may still move).
        QImage open;
        QString lowest;
        const auto readable = [&] {
            open = grabWindow(u"list-"_s + picker);
            for (const QString &choice : {first, second}) {
                const double ratio = textContrast(open, item(choice + u".text"_s), item(choice));
                if (ratio < 4.5) {
                    lowest = choice + u": "_s + QString::number(ratio, 'f', 2);
                    return false;
                }
            }
            return true;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(readable(), qPrintable(lowest), 10000);
        // The highlight is the dark style's, not a pale system one.
        QQuickItem *chosen = item(second);
        const QRgb behind = open.pixel(chosen->mapToScene(QPointF(4, chosen->height() / 2)).toPoint());
        QVERIFY2(luminance(behind) < 0.3, qPrintable(describe(behind)));
        QVERIFY(QMetaObject::invokeMethod(popup, "close"));
        QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), 10000);

        // A picker that cannot be used still reads (focused first, so that the
        // pane scrolls it into view).
        box->forceActiveFocus();
        QTRY_VERIFY_WITH_TIMEOUT(box->mapToScene(QPointF(0, box->height())).y() <= root()->height(), 10000);
        box->setEnabled(false);
        const QImage disabled = grabWindow(u"list-"_s + picker + u"-disabled"_s);
        auto *label = box->property("contentItem").value<QQuickItem *>();
        const double ratio = textContrast(disabled, label, box);
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio, 'f', 2)));
        box->setEnabled(true);
    }

    // The smallest window keeps the sidebar and the brand.
    void minimumSize()
    {
        m_controller->show(SettingsPane::General);
        m_controller->window()->resize(720, 480);
        QTRY_COMPARE_WITH_TIMEOUT(root()->childItems().first()->width(), 720.0, 10000);
        QVERIFY(item(u"sidebar"_s)->width() >= 210);
        QVERIFY(shown(item(u"brandHeader"_s)));
        render(u"general-minimum"_s);
    }
};

