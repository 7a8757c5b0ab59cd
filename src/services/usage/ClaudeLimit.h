#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QtQmlIntegration>

// One usage window of an AI usage limit (Claude or Codex).
struct ClaudeLimit
{
    Q_GADGET
    QML_VALUE_TYPE(claudeLimit)
    Q_PROPERTY(double utilization MEMBER utilization)
    // invalid when the window has no known reset moment
    Q_PROPERTY(QDateTime resetsAt MEMBER resetsAt)

public:
    // Share of the window used, in percent as reported (never clamped).
    double utilization = 0;
    // When the window starts afresh; invalid (null) when unknown.
    QDateTime resetsAt;

    // NaN utilizations compare unequal, as floating-point numbers do.
    bool operator==(const ClaudeLimit &) const = default;
};

Q_DECLARE_METATYPE(ClaudeLimit)
