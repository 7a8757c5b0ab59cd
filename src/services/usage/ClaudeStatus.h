#pragma once

#include <QMetaType>
#include <QString>
#include <QtQmlIntegration>

// The status of a usage service (Claude and Codex alike): the last fetch
// failed (with the French message to show), the source is off, a first fetch
// is loading, or the last fetch succeeded.
struct ClaudeStatus
{
    Q_GADGET
    QML_VALUE_TYPE(claudeStatus)
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QString message MEMBER message)

public:
    enum class Kind { Failed, Off, Loading, Ok };
    Q_ENUM(Kind)

    Kind kind = Kind::Off;
    // Only with Kind::Failed.
    QString message;

    static ClaudeStatus failed(const QString &message) { return {Kind::Failed, message}; }
    static ClaudeStatus off() { return {Kind::Off, {}}; }
    static ClaudeStatus loading() { return {Kind::Loading, {}}; }
    static ClaudeStatus ok() { return {Kind::Ok, {}}; }

    bool operator==(const ClaudeStatus &) const = default;
};

Q_DECLARE_METATYPE(ClaudeStatus)
