#pragma once

#include "SettingsViewFixture.h"
#include "settings/SettingsPane.h"

#include <QAccessible>

#include <cmath>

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
            const bool before = control->property("checked").toBool();
            press(Qt::Key_Space);
            QTRY_VERIFY2_WITH_TIMEOUT(control->property("checked").toBool() != before, qPrintable(name), 10000);
            press(Qt::Key_Return);
            QTRY_VERIFY2_WITH_TIMEOUT(control->property("checked").toBool() == before, qPrintable(name), 10000);
            break;
        }
        case QAccessible::Slider: {
            const qreal before = control->property("value").toReal();
            const bool atEnd = before >= control->property("to").toReal();
            press(atEnd ? Qt::Key_Left : Qt::Key_Right);
            QTRY_VERIFY2_WITH_TIMEOUT(control->property("value").toReal() != before, qPrintable(name), 10000);
            press(atEnd ? Qt::Key_Right : Qt::Key_Left);
            QTRY_COMPARE_WITH_TIMEOUT(control->property("value").toReal(), before, 10000);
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

    void init() { setUpWindow(); }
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

    // The sidebar's group headers: at least 4.5:1 on the sidebar.
    void sidebarHeaderContrast()
    {
        m_controller->show(SettingsPane::General);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"sidebar.header.music"_s), 10000);
        const QImage image = render(u"sidebar-headers"_s);
        QVERIFY(!image.isNull());
        QQuickItem *header = item(u"sidebar.header.music"_s);
        QCOMPARE(header->property("text").toString(), u"Activités"_s);
        const qreal scale = image.width() / root()->width();
        const QRectF area = header->mapRectToScene(QRectF(0, 0, header->width(), header->height()));
        const QRgb background = image.pixel(int(4 * scale), image.height() - 4);
        QRgb brightest = background;
        for (int y = int(area.top() * scale); y < int(area.bottom() * scale); ++y)
            for (int x = int(area.left() * scale); x < int(area.right() * scale); ++x)
                if (qGray(image.pixel(x, y)) > qGray(brightest))
                    brightest = image.pixel(x, y);
        const double ratio = contrast(brightest, background);
        QVERIFY2(ratio >= 4.5, qPrintable(u"%1 on %2: %3"_s.arg(describe(brightest), describe(background)).arg(ratio)));
    }

public:
    // WCAG's contrast ratio of two colours.
    static double contrast(QRgb a, QRgb b)
    {
        const auto luminance = [](QRgb c) {
            const auto channel = [](int v) {
                const double s = v / 255.0;
                return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
        };
        const double la = luminance(a);
        const double lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
};
