#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The fonts embedded in the program (qrc:/Orvo/fonts), so that every machine
// draws the same text: Inter for the interface, Material Icons for symbols,
// EB Garamond for the serif half of the word mark, Noto Color Emoji for the
// emoji that messages carry.
class Fonts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString ui READ ui CONSTANT)
    Q_PROPERTY(QString symbols READ symbols CONSTANT)
    Q_PROPERTY(QString serif READ serifFace CONSTANT)
    Q_PROPERTY(QString emoji READ emoji CONSTANT)

public:
    static QString ui() { return QStringLiteral("Inter"); }
    static QString symbols() { return QStringLiteral("Material Icons"); }
    static QString serif() { return QStringLiteral("EB Garamond"); }
    static QString emoji() { return QStringLiteral("Noto Color Emoji"); }

    // Registers every embedded font but the serif (once; later calls only report) and makes
    // Inter, with emoji as its substitute, the application font when a
    // QGuiApplication exists. Returns false when a font could not be loaded.
    static bool load();
    // The serif is registered on its first use instead, since only the
    // settings window draws with it: `serifFace()` registers it (once) and
    // gives its family, which is what views read.
    static bool loadSerif();
    QString serifFace() const;

    static Fonts *instance();
    static Fonts *create(QQmlEngine *, QJSEngine *);

private:
    // Private, so that QML takes the shared instance from create() instead of making its own.
    Fonts() = default;
};
