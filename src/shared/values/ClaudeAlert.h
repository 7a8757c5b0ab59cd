#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QtQmlIntegration>

// What a usage alert announces; used for Claude and Codex alike.
struct ClaudeAlert
{
    Q_GADGET
    QML_VALUE_TYPE(claudeAlert)
    Q_PROPERTY(qint64 percent MEMBER percent)
    Q_PROPERTY(double utilization MEMBER utilization)
    Q_PROPERTY(QDateTime resetsAt MEMBER resetsAt)
    Q_PROPERTY(bool weekly MEMBER weekly)

public:
    // The step reached (a multiple of the alert step), shown as text.
    qint64 percent = 0;
    // The exact utilization when the alert was raised.
    double utilization = 0;
    // Reset moment of the window; invalid when unknown.
    QDateTime resetsAt;
    // True for the weekly window, false for the five-hour one.
    bool weekly = false;

    bool operator==(const ClaudeAlert &) const = default;
};

Q_DECLARE_METATYPE(ClaudeAlert)
