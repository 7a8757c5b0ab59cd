#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QtQmlIntegration>

// One Slack notification read from the notification store.
struct SlackNotification
{
    Q_GADGET
    QML_VALUE_TYPE(slackNotification)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString body MEMBER body)
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(QString preview READ preview)

public:
    qint64 id = 0;
    // The sender.
    QString title;
    // The channel.
    QString subtitle;
    QString body;
    QDateTime date;

    bool operator==(const SlackNotification &) const = default;

    // Subtitle and body, the empty ones left out, joined by " · ".
    QString preview() const
    {
        if (subtitle.isEmpty())
            return body;
        if (body.isEmpty())
            return subtitle;
        return subtitle + u" · " + body;
    }
};

Q_DECLARE_METATYPE(SlackNotification)
