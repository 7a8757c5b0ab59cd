#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QQmlEngine>
#include <QString>

// The symbols the island draws, by their design names ("music.note",
// "battery.100percent", …). Each registered name maps to a ligature of the
// Material Icons font, drawn as text in any colour; the two marks
// "orvo.claude" and "orvo.codex" are painted by us (ClawdMascot, CodexLogo).
// A name missing from the registry has nothing to draw: callers that may ask
// for such a name go through `safe` with a fallback.
class Symbol : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // One tinted glyph of a multicolour symbol: its ligature drawn at `scale`
    // of the symbol's size, its centre moved by `offset` (fractions of the
    // symbol's frame) from the frame's centre.
    struct Layer {
        QString ligature;
        QColor color;
        qreal scale = 1;
        QPointF offset;
    };

    static inline const QString claudeMark = QStringLiteral("orvo.claude");
    static inline const QString codexMark = QStringLiteral("orvo.codex");

    // `name` when it can be drawn (registered glyph or drawn mark), else `fallback`.
    // The fallback is returned as given, never checked.
    Q_INVOKABLE static QString safe(const QString &name, const QString &fallback);
    // Whether `name` can be drawn. Exact, case-sensitive.
    Q_INVOKABLE static bool isKnown(const QString &name);
    // The Material Icons ligature for `name`; empty for drawn marks and unknown names.
    Q_INVOKABLE static QString glyph(const QString &name);
    // Whether `name` is one of the two marks painted by us.
    Q_INVOKABLE static bool isDrawnMark(const QString &name);
    // The layers of `name` in the multicolour rendering (drawn in order), or
    // none when the symbol is one glyph in the caller's colour there too.
    static QList<Layer> multicolorLayers(const QString &name);
    // Every registered glyph name (drawn marks excluded), sorted.
    static QStringList registeredNames();

    static Symbol *instance();
    static Symbol *create(QQmlEngine *, QJSEngine *);

private:
    // Private, so that QML takes the shared instance from create() instead of making its own.
    Symbol() = default;
};
