#pragma once

#include "services/usage/ClaudeLimit.h"

#include <QDateTime>
#include <QMetaType>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

// The Claude usage windows read in one fetch.
struct ClaudeUsage
{
    Q_GADGET
    QML_VALUE_TYPE(claudeUsage)
    // each null when the fetch did not report that window
    Q_PROPERTY(QVariant fiveHour READ fiveHourValue)
    Q_PROPERTY(QVariant sevenDay READ sevenDayValue)
    Q_PROPERTY(QVariant sevenDayOpus READ sevenDayOpusValue)
    Q_PROPERTY(QVariant sevenDaySonnet READ sevenDaySonnetValue)
    Q_PROPERTY(QDateTime fetchedAt MEMBER fetchedAt)

public:
    std::optional<ClaudeLimit> fiveHour;
    std::optional<ClaudeLimit> sevenDay;
    std::optional<ClaudeLimit> sevenDayOpus;
    std::optional<ClaudeLimit> sevenDaySonnet;
    QDateTime fetchedAt;

    bool operator==(const ClaudeUsage &) const = default;

    QVariant fiveHourValue() const { return value(fiveHour); }
    QVariant sevenDayValue() const { return value(sevenDay); }
    QVariant sevenDayOpusValue() const { return value(sevenDayOpus); }
    QVariant sevenDaySonnetValue() const { return value(sevenDaySonnet); }

private:
    static QVariant value(const std::optional<ClaudeLimit> &limit)
    {
        return limit ? QVariant::fromValue(*limit) : QVariant();
    }
};

Q_DECLARE_METATYPE(ClaudeUsage)
