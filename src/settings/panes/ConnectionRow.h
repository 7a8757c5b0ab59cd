#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>

// What the button of a connections row does, with its argument: the pane
// to select, the privacy anchor to open or the player whose automation is
// asked for.
struct ConnectionAction
{
    enum class Kind {
        SelectPane,
        RequestLocation,
        OpenPrivacyPane,
        BeginFullDiskAccess,
        RequestNotifications,
        OpenNotificationSettings,
        RequestAutomation,
        RequestCalendarAccess,
        OpenInternetAccounts,
    };

    Kind kind = Kind::SelectPane;
    QString argument;

    bool operator==(const ConnectionAction &) const = default;
};

// One line of the connections pane: a tile, a title, what the source does
// now, a status pill and the one button that leads to where it is changed.
// A plain value, recomputed from the services' state each time it changes.
struct ConnectionRow
{
    // The row's name in the view ("claude", "location"…).
    QString name;
    QString symbol;
    QColor color;
    QString title;
    QString detail;
    QString statusText;
    QColor statusColor;
    QString actionTitle;
    ConnectionAction action;

    bool operator==(const ConnectionRow &) const = default;

    // As QML reads it: every field but the action, which the pane triggers
    // by the row's name.
    QVariantMap toMap() const
    {
        return {
            {QStringLiteral("name"), name},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("color"), color},
            {QStringLiteral("title"), title},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("statusText"), statusText},
            {QStringLiteral("statusColor"), statusColor},
            {QStringLiteral("actionTitle"), actionTitle},
        };
    }
};
