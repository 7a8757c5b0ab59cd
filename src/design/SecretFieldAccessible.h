#pragma once

#include <QAccessible>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// How assistive technologies read a password field (a TextField or
// TextInput in password echo mode), attached to the field:
//
//     TextField {
//         echoMode: TextInput.Password
//         SecretFieldAccessible.name: "Clé de session"
//     }
//
// Qt Quick's own reading of such a field answers no name, whatever
// `Accessible.name` says (its accessible attached object hides the name of
// an item marked as a password edit), and its text interface answers the
// field's real text to whoever asks on the accessibility bus. A field that
// carries this object is read through an interface of its own instead: an
// editable password text with this name and description, whose text is the
// field's mask character once per character typed, whose value is empty,
// and that nothing on the bus can write to.
class SecretFieldAccessible : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an attached property of a password field")
    QML_ATTACHED(SecretFieldAccessible)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)

public:
    explicit SecretFieldAccessible(QObject *field);

    static SecretFieldAccessible *qmlAttachedProperties(QObject *field);
    // The object attached to `field`, or null.
    static SecretFieldAccessible *of(const QObject *field);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString description() const { return m_description; }
    void setDescription(const QString &description);

signals:
    void nameChanged();
    void descriptionChanged();

private:
    // Tells assistive technologies that the field's name or description
    // changed, while they listen.
    void tellChange(QAccessible::Event change);

    QString m_name;
    QString m_description;
};
