#pragma once

#include "ViewHarness.h"
#include "fakes/TestSettings.h"
#include "services/Services.h"
#include "settings/SettingsWindowController.h"
#include "shared/AppSettings.h"
#include "shared/OrvoQml.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace settingsview {

inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Visible on screen: the item and all its ancestors.
inline bool shown(QQuickItem *item)
{
    return item && item->isVisible();
}

} // namespace settingsview

using settingsview::findItem;
using settingsview::shown;

// The settings window built offscreen on its own settings and services, with
// the helpers the pane tests share: items found by objectName, renders kept
// in the view tests' output folder, clicks at an item's centre.
class SettingsViewFixture : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<SettingsWindowController> m_controller;

    QQuickItem *root() const { return m_controller->window()->contentItem(); }

    QQuickItem *item(const QString &name) const
    {
        QQuickItem *found = findItem(root(), name);
        if (!found)
            qWarning() << "no item named" << name;
        return found;
    }

    QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QString();
    }

    // Lets bindings and the loader settle, then renders the window.
    QImage render(const QString &name)
    {
        QQuickItem *content = root();
        QImage image;
        auto result = content->childItems().first()->grabToImage();
        if (result) {
            QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
            if (ready.wait(10000))
                image = result->image();
        }
        ViewHarness::save(image, u"settings-"_s + name);
        return image;
    }

    // The whole pane in a window tall enough for it, then the usual size.
    void renderWhole(const QString &name)
    {
        QQuickWindow *window = m_controller->window();
        const QSize size = window->size();
        window->resize(800, 1300);
        QTRY_COMPARE_WITH_TIMEOUT(root()->childItems().first()->height(), 1300.0, 10000);
        render(name + u"-whole"_s);
        window->resize(size);
        QTRY_COMPARE_WITH_TIMEOUT(root()->childItems().first()->height(), qreal(size.height()), 10000);
    }

    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_controller->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Typed into the window's focused item, one key at a time.
    void typeText(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_controller->window(), c.toLatin1());
    }

    // The store and the settings on a temporary folder, read again from
    // disk when they were open already (as at a new start of the program).
    void openSettings()
    {
        if (m_settings)
            m_settings = TestSettings::reopened(std::move(m_settings));
        else
            m_settings = std::make_unique<TestSettings>(TestSettings::Options{.slackInstalled = true, .program = u"/opt/orvo/orvo"_s});
    }

    // `parts` hands the container services of the test's own, made on the
    // settings just opened.
    void setUpWindow(const std::function<Services::Parts(AppSettings &)> &parts = {})
    {
        m_settings.reset();
        openSettings();
        m_services = std::make_unique<Services>(*m_settings, parts ? parts(*m_settings) : Services::Parts{});
        m_controller = std::make_unique<SettingsWindowController>(*m_services, m_settings->defaults());
    }

    void tearDownWindow()
    {
        m_controller.reset();
        m_services.reset();
        m_settings.reset();
    }
};
