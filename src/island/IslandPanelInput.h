#pragma once

#include "island/ScrollGestureClassifier.h"

#include <QObject>

#include <cstdint>
#include <optional>

class IslandController;
class PointerSource;
class QWheelEvent;

// The island panel's input rules that go beyond pointer tracking:
// - a file drag that reaches the panel re-tests the pointer first, so it finds
//   the drop zones open instead of being turned away by a stale answer;
// - until the island's content has drop targets of its own, files dropped on
//   the open drop zones go to the shelf;
// - the panel takes the keyboard only while a text field in the island is
//   being edited, and gives it back to the window that had it;
// - wheel and touchpad scrolling is classified (X11 sends no gesture phases)
//   before it reaches the pointer tracker.
class IslandPanelInput : public QObject
{
    Q_OBJECT
public:
    IslandPanelInput(IslandController &controller, PointerSource &source, QObject *parent = nullptr);
    ~IslandPanelInput() override;

    // Hands one scroll over the panel to the pointer tracker; true when used.
    bool handleWheel(const QWheelEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool contentTakesDrops() const;
    void editingChanged();

    IslandController &m_controller;
    PointerSource &m_source;
    ScrollGestureClassifier m_classifier;
    std::uint32_t m_focusBefore = 0;
};
