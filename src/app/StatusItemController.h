#pragma once

#include "app/StatusMenuHost.h"

#include <QObject>

#include <functional>
#include <memory>

class QMenu;
class QPalette;
class StatusNotifierItem;

// The status item (a StatusNotifierItem, see there) and its menu, rebuilt
// every time it opens, both as the tray host draws it (com.canonical.dbusmenu)
// and as our own QMenu where a host asks the item to show its menu. Exists
// while the menu-bar icon setting is on; works, silently, when no tray host
// is running, and appears when one starts.
class StatusItemController : public QObject
{
    Q_OBJECT
public:
    StatusItemController(StatusMenuHost &host, std::function<void()> openSettings, QObject *parent = nullptr);
    ~StatusItemController() override;

    StatusNotifierItem *item() const { return m_item.get(); }
    QMenu *menu() const { return m_menu.get(); }

    // Rebuilds the menu's items (called on aboutToShow).
    void rebuildMenu();
    // Runs what a menu entry does.
    void perform(const StatusMenuModel::Entry &entry);

    void toggleIsland();
    void selectPage(const QString &page);
    void showSettings();

    // The notched-screen drawing, 20 × 15 at `scale`: white with a dark rim,
    // so it reads on light and dark panels alike.
    static QImage drawIcon(qreal scale);
    // A page's symbol for its menu item, in the colours of `palette`.
    static QImage menuSymbol(const QString &name, const QPalette &palette);

private:
    StatusMenuHost &m_host;
    std::function<void()> m_openSettings;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<StatusNotifierItem> m_item;
};
