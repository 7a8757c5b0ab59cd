#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration>

// The texts and choices of the Slack page, as pure functions; the QML
// singleton `SlackPagePresenter` forwards to them. A badge is null (none) or a
// text.
class SlackPagePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SlackPagePresenter(QObject *parent = nullptr);

    // The header's status line.
    Q_INVOKABLE static QString status(bool installed, bool running, const QVariant &badge);
    // The unread pill: "Non lus" for "•", else "<badge> non lus"; empty
    // without a badge.
    Q_INVOKABLE static QString pill(const QVariant &badge);
    // The body shown: 1 not installed, 2 access prompt, 3 content
    // unreadable, 4 the rows, 5 a message.
    Q_INVOKABLE static int bodyCase(bool installed, bool wantContent, int access, int notificationCount);
    // The text of a message body case (1, 3 or 5).
    Q_INVOKABLE static QString message(int bodyCase, bool hasUnread);
    // "il y a 2 min", in the short French style.
    Q_INVOKABLE static QString relative(const QDateTime &date, const QDateTime &now);
    // The clock now, for a relative time.
    Q_INVOKABLE static QDateTime now();
};
