#include "island/IslandPanelInput.h"

#include "island/IslandController.h"
#include "island/IslandModel.h"
#include "island/PointerTracker.h"
#include "platform/IslandPanel.h"
#include "platform/PointerSource.h"
#include "platform/X11Focus.h"
#include "shared/Log.h"

#include <QMimeData>
#include <QQuickItem>
#include <QWheelEvent>

IslandPanelInput::IslandPanelInput(IslandController &controller, PointerSource &source, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_source(source)
{
    m_controller.panel().installEventFilter(this);
    connect(&m_controller.model(), &IslandModel::editingTextChanged, this, &IslandPanelInput::editingChanged);
}

IslandPanelInput::~IslandPanelInput()
{
    m_controller.panel().removeEventFilter(this);
}

bool IslandPanelInput::handleWheel(const QWheelEvent &event)
{
    PointerTracker *tracker = m_controller.pointer();
    if (!tracker)
        return false;
    WheelInput input = WheelInput::from(event);
    // X11 does not say whether the user's natural-scrolling preference
    // inverted the deltas; the device's own setting does.
    if (const QPointingDevice *device = event.pointingDevice()) {
        if (const std::optional<bool> natural = m_source.naturalScrolling(device->systemId()))
            input.inverted = *natural;
    }
    const std::optional<ScrollSample> sample = m_classifier.classify(input);
    // Parts of a wheel notch over the island are kept from the content too.
    return sample ? tracker->handleScroll(*sample, true) : tracker->mouseInside();
}

bool IslandPanelInput::contentTakesDrops() const
{
    QQuickItem *content = m_controller.content();
    if (!content)
        return false;
    QList<QQuickItem *> items{content};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeLast();
        if (item->flags() & QQuickItem::ItemAcceptsDrops)
            return true;
        items += item->childItems();
    }
    return false;
}

bool IslandPanelInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_controller.panel())
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);

    IslandModel &model = m_controller.model();
    // The drag can reach the panel before the pointer's raw motion has been
    // handled: test the pointer now, so the drop zones are open when it
    // arrives and the drag is not turned away.
    if (PointerTracker *tracker = m_controller.pointer(); tracker && !model.dropMode())
        tracker->updatePointer();

    auto *drop = static_cast<QDropEvent *>(event);
    if (!model.dropMode() || !drop->mimeData() || !drop->mimeData()->hasUrls() || contentTakesDrops())
        return false;
    // No drop targets in the island's content yet: the whole open drop zone
    // takes files for the shelf.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        qCInfo(lcIsland) << "files dropped on the island:" << drop->mimeData()->urls().size();
        model.dropOnShelf(drop->mimeData()->urls());
    }
    return true;
}

void IslandPanelInput::editingChanged()
{
    IslandPanel &panel = m_controller.panel();
    if (m_controller.model().isEditingText()) {
        // The panel never takes the keyboard by itself: only while a text
        // field in it is edited.
        m_focusBefore = X11Focus::focusedWindow();
        panel.setFlag(Qt::WindowDoesNotAcceptFocus, false);
        panel.requestActivate();
        qCDebug(lcIsland) << "keyboard taken for editing";
    } else {
        panel.setFlag(Qt::WindowDoesNotAcceptFocus, true);
        if (m_focusBefore && m_focusBefore != std::uint32_t(panel.winId()))
            X11Focus::focus(m_focusBefore);
        m_focusBefore = 0;
        qCDebug(lcIsland) << "keyboard given back";
    }
}
