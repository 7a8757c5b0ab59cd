#pragma once

#include <QString>
#include <QUrl>

// What the calendar service asks of the desktop: opening a meeting link, the
// calendar application and the online-accounts settings.
class CalendarDesktop
{
public:
    virtual ~CalendarDesktop() = default;

    // Hands `url` to the user's default application for it.
    virtual void openUrl(const QUrl &url) = 0;
    // Starts the user's default application for `mimeType` (text/calendar);
    // nothing when there is none.
    virtual void openDefaultApplication(const QString &mimeType) = 0;
    // Opens the desktop's online-accounts settings where the desktop has them.
    virtual void openOnlineAccounts() = 0;
};
