#include "SecretFieldAccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// A password field as assistive technologies read it: see the header.
class SecretFieldInterface : public QAccessibleObject,
                             public QAccessibleTextInterface,
                             public QAccessibleActionInterface
{
public:
    explicit SecretFieldInterface(QQuickItem *field)
        : QAccessibleObject(field)
    {
    }

    QWindow *window() const override { return field()->window(); }

    QRect rect() const override
    {
        const QQuickItem *item = field();
        if (!item->window() || !item->isVisible())
            return {};
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return QRect(item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }

    // The nearest accessible item above, as Qt Quick lists the field among
    // that item's children; the window at the top of the scene.
    QAccessibleInterface *parent() const override
    {
        QQuickWindow *window = field()->window();
        for (QQuickItem *up = field()->parentItem(); up; up = up->parentItem()) {
            if (window && up == window->contentItem())
                return QAccessible::queryAccessibleInterface(window);
            if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(up))
                return accessible;
        }
        return nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QAccessible::Role role() const override { return QAccessible::EditableText; }

    QAccessible::State state() const override
    {
        const QQuickItem *item = field();
        QAccessible::State state;
        state.editable = true;
        state.passwordEdit = true;
        state.focusable = true;
        state.focused = item->hasActiveFocus();
        state.disabled = !item->isEnabled();
        state.readOnly = item->property("readOnly").toBool();
        state.invisible
            = !item->window() || !item->window()->isVisible() || !item->isVisible() || qFuzzyIsNull(item->opacity());
        return state;
    }

    // Never the value: that is the secret.
    QString text(QAccessible::Text kind) const override
    {
        const SecretFieldAccessible *attached = SecretFieldAccessible::of(field());
        if (!attached)
            return {};
        switch (kind) {
        case QAccessible::Name:
            return attached->name();
        case QAccessible::Description:
            return attached->description();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // Text: the mask, one character per character typed, so that a screen
    // reader can say how much was typed and where the caret is. Nothing is
    // selected or moved through the bus.
    int characterCount() const override { return field()->property("length").toInt(); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString mask = field()->property("passwordCharacter").toString().left(1);
        const QString all(characterCount(), mask.isEmpty() ? QChar(0x2022) : mask.at(0));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->property("cursorPosition").toInt(); }
    void setCursorPosition(int) override { }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = selectionIndex == 0 ? field()->property("selectionStart").toInt() : 0;
        *endOffset = selectionIndex == 0 ? field()->property("selectionEnd").toInt() : 0;
    }
    int selectionCount() const override
    {
        return field()->property("selectionStart").toInt() != field()->property("selectionEnd").toInt() ? 1 : 0;
    }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
        return {};
    }

    // Actions: taking the focus, as any focusable field.
    QStringList actionNames() const override { return {setFocusAction()}; }
    void doAction(const QString &name) override
    {
        if (name == setFocusAction())
            field()->forceActiveFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QQuickItem *field() const { return static_cast<QQuickItem *>(object()); }
};

// Asked before Qt Quick's own factory, which answers for the class
// QQuickItem, further up the class chain of every item.
QAccessibleInterface *secretFieldFactory(const QString &, QObject *object)
{
    if (!object || !object->isQuickItemType() || !SecretFieldAccessible::of(object))
        return nullptr;
    return new SecretFieldInterface(static_cast<QQuickItem *>(object));
}

} // namespace

SecretFieldAccessible::SecretFieldAccessible(QObject *field)
    : QObject(field)
{
    QAccessible::installFactory(&secretFieldFactory);
    // An interface made for the field before this was attached (Qt Quick's
    // own, while the field was being made) would answer for it still: it is
    // dropped, so that the next one asked for is the field's own.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(field);
    if (made && !dynamic_cast<SecretFieldInterface *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

SecretFieldAccessible *SecretFieldAccessible::qmlAttachedProperties(QObject *field)
{
    return new SecretFieldAccessible(field);
}

SecretFieldAccessible *SecretFieldAccessible::of(const QObject *field)
{
    return field ? field->findChild<SecretFieldAccessible *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void SecretFieldAccessible::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
    tellChange(QAccessible::NameChanged);
}

void SecretFieldAccessible::setDescription(const QString &description)
{
    if (m_description == description)
        return;
    m_description = description;
    emit descriptionChanged();
    tellChange(QAccessible::DescriptionChanged);
}

void SecretFieldAccessible::tellChange(QAccessible::Event change)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(parent(), change);
    QAccessible::updateAccessibility(&event);
}
