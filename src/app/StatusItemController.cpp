#include "StatusItemController.h"

#include "app/DBusMenuExporter.h"
#include "app/StatusNotifierItem.h"
#include "app/UrlCommandRouter.h"
#include "design/CodexLogo.h"
#include "design/Symbol.h"
#include "design/SymbolImage.h"
#include "shared/Log.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

QImage StatusItemController::menuSymbol(const QString &name, const QPalette &palette)
{
    const qreal pointSize = 14;
    const QSizeF frame = SymbolImage::frameFor(name, pointSize);
    QImage image((frame * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    if (name == Symbol::codexMark) {
        // The badge is white on a dark menu; on a light one white would not
        // show, so it takes the menu's text colour there and the sign the
        // menu's background.
        const QRectF box(QPointF(0, 0), frame);
        const qreal side = pointSize * 1.2;
        CodexLogo::paint(&painter, QRectF(box.center() - QPointF(side, side) / 2, QSizeF(side, side)), text, base);
    } else {
        SymbolImage::paint(&painter, QRectF(QPointF(0, 0), frame), name, pointSize, text, base);
    }
    painter.end();
    return image;
}

StatusItemController::StatusItemController(StatusMenuHost &host, std::function<void()> openSettings, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_openSettings(std::move(openSettings))
    , m_menu(std::make_unique<QMenu>())
{
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusItemController::rebuildMenu);
    rebuildMenu();

    auto *exported = new DBusMenuExporter(
        [this] {
            return StatusMenuModel::build(m_host.isIslandExpanded(), m_host.menuPages(), m_host.selectedPageName());
        },
        [this](const StatusMenuModel::Entry &entry) { perform(entry); },
        [](const QString &symbol) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            menuSymbol(symbol, QApplication::palette()).save(&buffer, "PNG");
            return png;
        },
        [this] { m_host.menuOpening(); });
    // Tray hosts fit the icon into a square: given square, it is never
    // stretched. The drawing sits in the middle of it.
    QList<QImage> icons;
    for (qreal scale : {1.0, 2.0}) {
        QImage drawn = drawIcon(scale);
        drawn.setDevicePixelRatio(1); // placed pixel for pixel
        QImage square(QSize(drawn.width(), drawn.width()), QImage::Format_ARGB32_Premultiplied);
        square.fill(Qt::transparent);
        QPainter(&square).drawImage(QPoint(0, (drawn.width() - drawn.height()) / 2), drawn);
        icons.append(square);
    }
    m_item = std::make_unique<StatusNotifierItem>(icons, exported, [this](QPoint at) {
        // Hosts that send no position send 0, 0.
        m_host.menuOpening();
        m_menu->popup(at.isNull() ? QCursor::pos() : at);
    });
}

StatusItemController::~StatusItemController() = default;

void StatusItemController::rebuildMenu()
{
    m_menu->clear();
    const auto entries = StatusMenuModel::build(m_host.isIslandExpanded(), m_host.menuPages(), m_host.selectedPageName());
    for (const auto &entry : entries) {
        if (entry.isSeparator()) {
            m_menu->addSeparator();
            continue;
        }
        QAction *action = m_menu->addAction(entry.title);
        action->setEnabled(entry.enabled);
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checked);
        if (!entry.shortcut.isEmpty())
            action->setShortcut(entry.shortcut);
        if (!entry.symbol.isEmpty())
            action->setIcon(QIcon(QPixmap::fromImage(menuSymbol(entry.symbol, m_menu->palette()))));
        if (entry.action != StatusMenuModel::Action::None)
            connect(action, &QAction::triggered, this, [this, entry] { perform(entry); });
    }
}

void StatusItemController::perform(const StatusMenuModel::Entry &entry)
{
    switch (entry.action) {
    case StatusMenuModel::Action::ToggleIsland:
        toggleIsland();
        break;
    case StatusMenuModel::Action::SelectPage:
        selectPage(entry.page);
        break;
    case StatusMenuModel::Action::ShowSettings:
        showSettings();
        break;
    case StatusMenuModel::Action::Quit:
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        break;
    case StatusMenuModel::Action::None:
        break;
    }
}

void StatusItemController::toggleIsland()
{
    if (m_host.isIslandExpanded())
        m_host.collapseIsland();
    else
        m_host.expandIsland(QString());
}

void StatusItemController::selectPage(const QString &page)
{
    if (UrlCommandRouter::pageNames().contains(page))
        m_host.selectPage(page);
}

void StatusItemController::showSettings()
{
    if (m_openSettings)
        m_openSettings();
}

QImage StatusItemController::drawIcon(qreal scale)
{
    QImage image(QSize(qRound(20 * scale), qRound(15 * scale)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The screen: 17 × 12 inside a 1.5 inset, stroked 1.5 wide. The notch:
    // 9 × 3.4 centred, its lower edge 4.6 below the frame's top.
    const QRectF frame(1.5, 1.5, 17, 12);
    const QRectF notch(frame.center().x() - 4.5, frame.top() + 4.6 - 3.4, 9, 3.4);
    // Tray panels are light on some desktops and dark on others, and the
    // icon cannot know which: white lines with a dark rim read on both.
    const auto draw = [&](const QColor &color, qreal grow) {
        p.setPen(QPen(color, 1.5 + 2 * grow));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, 3.2, 3.2);
        p.setPen(grow > 0 ? QPen(color, 2 * grow) : Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(notch, 1.7, 1.7);
    };
    draw(QColor(0, 0, 0, 150), 0.75);
    draw(Qt::white, 0);
    return image;
}
