#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// French typography where our texts are laid out on several lines: the space
// before ":", ";", "!", "?" and "»", and after "«", becomes a no-break space,
// so a line never starts with the punctuation or ends with an opening quote;
// so does the space between a number and its sign or unit ("10 %", "21 °",
// "5 h", "3,2 Go"), so that a line never starts with the unit.
// The texts themselves keep their plain spaces; the views that wrap text
// show it through `french`.
class Typography : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr QChar noBreakSpace{0x00a0};

    Q_INVOKABLE static QString french(const QString &text);

    static Typography *instance();
    static Typography *create(QQmlEngine *, QJSEngine *);

private:
    Typography() = default;
};
