#pragma once

#include "services/usage/UsageAlerts.h"

#include <QList>
#include <QString>

#include <utility>

// Keeps the system notifications of usage alerts, title and body, in order.
class RecordingNotifier : public UsageAlerts::Notifier
{
public:
    QList<std::pair<QString, QString>> notifications;

    void notify(const QString &title, const QString &body) override { notifications.append({title, body}); }
};
