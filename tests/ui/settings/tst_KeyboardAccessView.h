#pragma once

#include "SettingsViewFixture.h"
#include "fakes/FakeAudioBackend.h"
#include "services/audio/AudioService.h"
#include "settings/SettingsPane.h"
#include "settings/panes/SoundPanePresenter.h"

#include <QAccessible>

// The settings window as a keyboard-only and screen-reader user meets it:
// every pane reached from the sidebar with the arrows, every control of a
// pane reached with Tab, named, changed with keys and scrolled into view,
// the sidebar reached again by Tab; Return and Space press buttons; Escape
// and Ctrl+W close the window; the focus ring shows; small texts keep a
// readable contrast.
class TestKeyboardAccessView : public SettingsViewFixture
{
    Q_OBJECT

    QQuickWindow *window() const { return m_controller->window(); }
    QQuickItem *focused() const { return window()->activeFocusItem(); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window(), key, modifiers);
    }

    static bool within(const QQuickItem *item, const QQuickItem *ancestor)
    {
        for (const QQuickItem *up = item; up; up = up->parentItem()) {
            if (up == ancestor)
                return true;
        }
        return false;
    }

    static QAccessibleInterface *accessibleOf(QQuickItem *item)
    {
        return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }

    static bool interactive(QAccessible::Role role)
    {
        switch (role) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::Slider:
        case QAccessible::SpinBox:
        case QAccessible::EditableText:
        case QAccessible::ListItem:
            return true;
        default:
            return false;
        }
    }

    static QString describeItem(QQuickItem *item)
    {
        if (!item)
            return u"(none)"_s;
        QAccessibleInterface *accessible = accessibleOf(item);
        return QString::fromLatin1(item->metaObject()->className()) + u" '"_s + item->objectName() + u"' role "_s
               + QString::number(accessible ? int(accessible->role()) : -1) + u" name '"_s
               + (accessible ? accessible->text(QAccessible::Name) : QString()) + u"'"_s;
    }

    // Opens the window on the general pane, active, its focus in the sidebar.
    void openWithFocusInSidebar()
    {
        m_controller->show(SettingsPane::General);
        QVERIFY2(m_controller->loadErrors().isEmpty(), qPrintable(m_controller->loadErrors()));
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QQuickItem *list = item(u"sidebar.list"_s);
        QVERIFY(list);
        for (int step = 0; step < 100 && !within(focused(), list); ++step)
            press(Qt::Key_Tab);
        QVERIFY2(within(focused(), list), qPrintable(describeItem(focused())));
    }

    // The pane of the router, loaded.
    void waitForPane(SettingsPane pane)
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->router().pane(), std::optional(pane), 10000);
        QQuickItem *detail = item(u"detail"_s);
        QTRY_COMPARE_WITH_TIMEOUT(detail->property("source").toUrl(), SettingsRouter::paneSource(pane), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(detail->property("status").toInt(), 1, 10000); // Loader.Ready
    }

    // Changes the focused control with keys and puts it back. Pickers that
    // would start reading outside sources keep their choice.
    void change(QQuickItem *control, QAccessibleInterface *accessible)
    {
        const QString name = control->objectName();
        switch (accessible->role()) {
        case QAccessible::CheckBox: {
            // A switch may be made again by what it changes (a page of the
            // island): the focus stays on the switch of the same name.
            const bool before = control->property("checked").toBool();
            const auto focusedSwitch = [&](bool checked) {
                QQuickItem *now = focused();
                return now && now->objectName() == name && now->property("checked").toBool() == checked;
            };
            press(Qt::Key_Space);
            QTRY_VERIFY2_WITH_TIMEOUT(focusedSwitch(!before), qPrintable(name + u" → "_s + describeItem(focused())), 10000);
            press(Qt::Key_Return);
            QTRY_VERIFY2_WITH_TIMEOUT(focusedSwitch(before), qPrintable(name + u" → "_s + describeItem(focused())), 10000);
            break;
        }
        case QAccessible::Slider: {
            const qreal before = control->property("value").toReal();
            const bool atEnd = before >= control->property("to").toReal();
            press(atEnd ? Qt::Key_Left : Qt::Key_Right);
            QTRY_VERIFY2_WITH_TIMEOUT(control->property("value").toReal() != before, qPrintable(name), 10000);
            // Back the other way (to the step next to a value off the steps).
            const qreal moved = control->property("value").toReal();
            press(atEnd ? Qt::Key_Right : Qt::Key_Left);
            QTRY_VERIFY2_WITH_TIMEOUT(atEnd ? control->property("value").toReal() > moved
                                            : control->property("value").toReal() < moved,
                                      qPrintable(name), 10000);
            break;
        }
        case QAccessible::ComboBox: {
            if (name == u"source.picker" || name == u"musicSource.picker")
                break;
            const int before = control->property("currentIndex").toInt();
            const int count = control->property("count").toInt();
            if (count < 2)
                break;
            const bool atEnd = before == count - 1;
            press(atEnd ? Qt::Key_Up : Qt::Key_Down);
            QTRY_VERIFY2_WITH_TIMEOUT(control->property("currentIndex").toInt() != before, qPrintable(name), 10000);
            press(atEnd ? Qt::Key_Down : Qt::Key_Up);
            QTRY_COMPARE_WITH_TIMEOUT(control->property("currentIndex").toInt(), before, 10000);
            break;
        }
        case QAccessible::RadioButton: {
            QQuickItem *row = control;
            while (row && !row->property("choices").isValid())
                row = row->parentItem();
            QVERIFY(row);
            const int before = row->property("currentIndex").toInt();
            const bool atEnd = before == row->property("choices").toList().size() - 1;
            press(atEnd ? Qt::Key_Left : Qt::Key_Right);
            QTRY_VERIFY2_WITH_TIMEOUT(row->property("currentIndex").toInt() != before, qPrintable(row->objectName()), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(within(focused(), row), 10000);
            press(atEnd ? Qt::Key_Right : Qt::Key_Left);
            QTRY_COMPARE_WITH_TIMEOUT(row->property("currentIndex").toInt(), before, 10000);
            break;
        }
        case QAccessible::EditableText: {
            // The city search would ask the geocoder.
            if (name == u"search.field")
                break;
            const QString before = control->property("text").toString();
            press(Qt::Key_X);
            QTRY_COMPARE_WITH_TIMEOUT(control->property("text").toString(), before + u"x"_s, 10000);
            press(Qt::Key_Backspace);
            QTRY_COMPARE_WITH_TIMEOUT(control->property("text").toString(), before, 10000);
            break;
        }
        default:
            break;
        }
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // As when a screen reader is running.
        QAccessible::setActive(true);
    }

    // With outputs, so that the sound pane has its menu and slider.
    void init()
    {
        setUpWindow([](AppSettings &) {
            Services::Parts parts;
            auto *backend = new FakeAudioBackend;
            backend->preset({FakeAudioBackend::device(1, u"Haut-parleurs"_s, AudioOutput::Transport::BuiltIn, 0.5f),
                             FakeAudioBackend::device(2, u"Casque"_s, AudioOutput::Transport::Bluetooth, 0.7f)},
                            1);
            parts.audio = std::make_unique<AudioService>(backend);
            parts.audio->start();
            return parts;
        });
    }
    void cleanup() { tearDownWindow(); }

    // Every pane from the sidebar with Down, every control of it with Tab
    // (named, scrolled into view, changed), then Tab leads back to the
    // sidebar; Home and End go to the ends of the list.
    void everyPaneByKeyboardAlone()
    {
        openWithFocusInSidebar();
        QQuickItem *list = item(u"sidebar.list"_s);
        QQuickItem *detail = item(u"detail"_s);
        press(Qt::Key_Home);
        const QList<SettingsPane> panes = SettingsPanes::all();
        for (qsizetype i = 0; i < panes.size(); ++i) {
            const SettingsPane pane = panes.at(i);
            if (i > 0)
                press(Qt::Key_Down);
            waitForPane(pane);
            const QString title = SettingsPanes::title(pane);

            // The sidebar entry holds the focus, named and selected.
            QTRY_VERIFY_WITH_TIMEOUT(within(focused(), list) && focused() != list, 10000);
            QAccessibleInterface *entry = accessibleOf(focused());
            QVERIFY(entry);
            QCOMPARE(entry->role(), QAccessible::ListItem);
            QCOMPARE(entry->text(QAccessible::Name), title);
            QVERIFY(entry->state().selected);
            QCOMPARE(accessibleOf(list)->role(), QAccessible::List);

            QStringList reached;
            bool backInSidebar = false;
            for (int step = 0; step < 200 && !backInSidebar; ++step) {
                press(Qt::Key_Tab);
                QQuickItem *control = focused();
                QVERIFY2(control, qPrintable(title));
                if (within(control, list)) {
                    backInSidebar = true;
                    break;
                }
                QVERIFY2(within(control, detail), qPrintable(title + u": "_s + describeItem(control)));
                QAccessibleInterface *accessible = accessibleOf(control);
                QVERIFY2(accessible && interactive(accessible->role()),
                         qPrintable(title + u": "_s + describeItem(control)));
                QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
                         qPrintable(title + u": unnamed "_s + describeItem(control)));
                // Scrolled into view.
                QTRY_VERIFY2_WITH_TIMEOUT(
                    [&] {
                        const QRectF r = control->mapRectToItem(detail, QRectF(0, 0, control->width(), control->height()));
                        return r.top() >= -0.5 && r.bottom() <= detail->height() + 0.5;
                    }(),
                    qPrintable(title + u": not in view "_s + describeItem(control)), 10000);
                reached.append(accessible->text(QAccessible::Name));
                change(control, accessible);
                if (QTest::currentTestFailed())
                    return;
            }
            QVERIFY2(backInSidebar, qPrintable(title + u": Tab never came back to the sidebar"_s));
            QVERIFY2(!reached.isEmpty(), qPrintable(title));
            qDebug().noquote() << title << "reached by Tab:" << reached.join(u" | "_s);
        }

        press(Qt::Key_Home);
        waitForPane(SettingsPane::General);
        press(Qt::Key_End);
        waitForPane(SettingsPane::About);
        press(Qt::Key_Up);
        waitForPane(panes.at(panes.size() - 2));
    }

    // Every control the panes hold, focusable or not, has a role and a name.
    void everyInteractiveItemIsNamed()
    {
        m_controller->show(SettingsPane::General);
        QVERIFY(QTest::qWaitForWindowActive(window()));
        for (SettingsPane pane : SettingsPanes::all()) {
            m_controller->show(pane);
            waitForPane(pane);
            QList<QQuickItem *> pending{root()};
            int controls = 0;
            while (!pending.isEmpty()) {
                QQuickItem *candidate = pending.takeFirst();
                if (!candidate->isVisible())
                    continue;
                pending += candidate->childItems();
                if (!candidate->activeFocusOnTab() && !candidate->inherits("QQuickAbstractButton")
                    && !candidate->inherits("QQuickControl"))
                    continue;
                QAccessibleInterface *accessible = accessibleOf(candidate);
                if (!accessible || !interactive(accessible->role()))
                    continue;
                ++controls;
                QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
                         qPrintable(SettingsPanes::title(pane) + u": unnamed "_s + describeItem(candidate)));
            }
            QVERIFY(controls > 0);
        }
        // Sliders read their range, not 0..0, and say their value.
        m_controller->show(SettingsPane::General);
        waitForPane(SettingsPane::General);
        QAccessibleInterface *delay = accessibleOf(item(u"hoverDelay.slider"_s));
        QVERIFY(delay && delay->valueInterface());
        QCOMPARE(delay->valueInterface()->minimumValue().toReal(), 0.0);
        QCOMPARE(delay->valueInterface()->maximumValue().toReal(), 0.8);
        QCOMPARE(delay->text(QAccessible::Name), u"Délai de survol"_s);
        QCOMPARE(delay->text(QAccessible::Description), u"0,18 s"_s);
        // A menu is named by its row and says its choice.
        QAccessibleInterface *display = accessibleOf(item(u"display.picker"_s));
        QCOMPARE(display->text(QAccessible::Name), text(u"display.label"_s));
        QCOMPARE(display->text(QAccessible::Description), item(u"display.picker"_s)->property("currentText").toString());
        // A button in a list names the row it acts for.
        m_controller->show(SettingsPane::Connections);
        waitForPane(SettingsPane::Connections);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"claude.button"_s), 10000);
        QCOMPARE(accessibleOf(item(u"claude.button"_s))->text(QAccessible::Name), u"Connecter Claude\u2026"_s);
    }

    // Return and Space press the focused button.
    void returnAndSpacePressButtons()
    {
        openWithFocusInSidebar();
        m_settings->setFocusMinutes(25);
        m_controller->show(SettingsPane::Focus);
        waitForPane(SettingsPane::Focus);
        QQuickItem *increment = nullptr;
        for (int step = 0; step < 60 && !increment; ++step) {
            press(Qt::Key_Tab);
            if (focused() && focused()->objectName() == u"focusMinutes.increment")
                increment = focused();
        }
        QVERIFY(increment);
        const int before = m_settings->focusMinutes();
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_settings->focusMinutes() > before, 10000);
        const int once = m_settings->focusMinutes();
        press(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(m_settings->focusMinutes() > once, 10000);
    }

    // The island pane's arrows and switches make the page rows again: the
    // focus stays on the arrow or switch used, so that it can be pressed
    // again; an arrow that reached the end of the list hands the focus to
    // the other arrow of its row.
    void islandPageControlsKeepTheFocus()
    {
        openWithFocusInSidebar();
        m_settings->setPageOrder({IslandPage::Music, IslandPage::Weather}); // the others follow
        m_settings->setDisabledPages({});
        m_controller->show(SettingsPane::Island);
        waitForPane(SettingsPane::Island);
        const auto place = [&] { return m_settings->pageOrder().indexOf(IslandPage::Music); };
        const auto focusedOn = [&](QStringView name) { return focused() && focused()->objectName() == name; };
        for (int step = 0; step < 80 && !focusedOn(u"page.music.down"); ++step)
            press(Qt::Key_Tab);
        QVERIFY2(focusedOn(u"page.music.down"), qPrintable(describeItem(focused())));

        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(place(), 1, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusedOn(u"page.music.down"), qPrintable(describeItem(focused())), 10000);
        press(Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(place(), 2, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusedOn(u"page.music.down"), qPrintable(describeItem(focused())), 10000);

        press(Qt::Key_Backtab);
        QTRY_VERIFY2_WITH_TIMEOUT(focusedOn(u"page.music.up"), qPrintable(describeItem(focused())), 10000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(place(), 1, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusedOn(u"page.music.up"), qPrintable(describeItem(focused())), 10000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(place(), 0, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusedOn(u"page.music.down"), qPrintable(describeItem(focused())), 10000);

        press(Qt::Key_Tab);
        QTRY_VERIFY2_WITH_TIMEOUT(focusedOn(u"page.music.switch"), qPrintable(describeItem(focused())), 10000);
        press(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(m_settings->disabledPages().contains(IslandPage::Music), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusedOn(u"page.music.switch"), qPrintable(describeItem(focused())), 10000);
        QVERIFY(!focused()->property("checked").toBool());
        press(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(m_settings->disabledPages().isEmpty(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusedOn(u"page.music.switch"), qPrintable(describeItem(focused())), 10000);
        // Tab goes on from there to the next row.
        press(Qt::Key_Tab);
        QTRY_VERIFY2_WITH_TIMEOUT(focusedOn(u"page.weather.up"), qPrintable(describeItem(focused())), 10000);
    }

    void escapeAndCtrlWClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }

    void escapeAndCtrlWClose()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        openWithFocusInSidebar();
        press(Qt::Key_Tab);
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY_WITH_TIMEOUT(!window()->isVisible(), 10000);
        // The same window comes back on the pane it had.
        m_controller->show();
        QTRY_VERIFY_WITH_TIMEOUT(window()->isVisible(), 10000);
        QCOMPARE(m_controller->router().pane(), std::optional(SettingsPane::General));
    }

    // The focus ring: 2 points of the accent around the focused control,
    // which is scrolled into view in the smallest window.
    void focusRingShowsBelowTheFold()
    {
        openWithFocusInSidebar();
        window()->resize(720, 480);
        QTRY_COMPARE_WITH_TIMEOUT(root()->childItems().first()->height(), 480.0, 10000);
        QQuickItem *target = nullptr;
        for (int step = 0; step < 60 && !target; ++step) {
            press(Qt::Key_Tab);
            if (focused() && focused()->objectName() == u"launchAtLogin.switch")
                target = focused();
        }
        QVERIFY(target);
        QQuickItem *detail = item(u"detail"_s);
        QTRY_VERIFY_WITH_TIMEOUT(target->mapToItem(detail, QPointF(0, target->height())).y() <= detail->height(), 10000);
        const QImage image = render(u"focus-ring"_s);
        QVERIFY(!image.isNull());
        // Left of the switch, in the middle of its height, 2 points out.
        const QPointF ring = target->mapToScene(QPointF(-2, target->height() / 2));
        const qreal scale = image.width() / root()->width();
        const QRgb pixel = image.pixel(int(ring.x() * scale), int(ring.y() * scale));
        QVERIFY2(near(pixel, QColor(139, 92, 246), 40), qPrintable(describe(pixel)));
    }

    // Small texts the design colours: the sidebar's group headers and the
    // sound pane's level, at least 4.5:1 against what is right beside them.
    void smallTextsAreReadable_data()
    {
        QTest::addColumn<int>("pane");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sidebar header") << int(SettingsPane::General) << u"sidebar.header.music"_s << u"Activités"_s;
        QTest::newRow("sound level") << int(SettingsPane::Sound) << u"volume.value"_s << SoundPanePresenter::volumeText(0.5);
    }

    void smallTextsAreReadable()
    {
        QFETCH(int, pane);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        m_controller->show(SettingsPane(pane));
        waitForPane(SettingsPane(pane));
        QTRY_COMPARE_WITH_TIMEOUT(text(name), expected, 10000);
        QQuickItem *label = item(name);
        const QImage image = render(u"small-text-"_s + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-'));
        QVERIFY(!image.isNull());
        const qreal scale = image.width() / root()->width();
        // Just left of the text, where nothing else is drawn.
        const QPointF beside = label->mapToScene(QPointF(-3, label->height() / 2));
        const QRgb background = image.pixel((beside * scale).toPoint());
        const QRectF area = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
        const QRect pixels(QPoint(int(area.left() * scale), int(area.top() * scale)),
                           QPoint(int(area.right() * scale) - 1, int(area.bottom() * scale) - 1));
        const double ratio = strongestContrast(image, pixels, background);
        QVERIFY2(ratio >= 4.5, qPrintable(u"%1 on %2"_s.arg(ratio, 0, 'f', 2).arg(describe(background))));
    }
};
