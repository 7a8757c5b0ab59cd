#pragma once

#include "services/usage/ClaudeLimit.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// The Codex usage windows of one reading (at least one window is present).
struct CodexUsage
{
    Q_GADGET
    QML_VALUE_TYPE(codexUsage)
    // each null when the reading did not have that window
    Q_PROPERTY(QVariant fiveHour READ fiveHourValue)
    Q_PROPERTY(QVariant weekly READ weeklyValue)
    // empty when unknown
    Q_PROPERTY(QString plan READ planText)
    Q_PROPERTY(QDateTime fetchedAt MEMBER fetchedAt)
    // invalid unless read from the local session logs
    Q_PROPERTY(QDateTime observedAt MEMBER observedAt)

public:
    std::optional<ClaudeLimit> fiveHour;
    std::optional<ClaudeLimit> weekly;
    // The plan name as the live endpoint reports it; none from the logs.
    std::optional<QString> plan;
    // When this value was built.
    QDateTime fetchedAt;
    // When Codex recorded the figures; invalid (none) from the live source.
    QDateTime observedAt;

    bool operator==(const CodexUsage &) const = default;

    QVariant fiveHourValue() const { return fiveHour ? QVariant::fromValue(*fiveHour) : QVariant(); }
    QVariant weeklyValue() const { return weekly ? QVariant::fromValue(*weekly) : QVariant(); }
    QString planText() const { return plan.value_or(QString()); }
};

Q_DECLARE_METATYPE(CodexUsage)
