#pragma once

#include "services/calendar/CalendarDesktop.h"

// The desktop through GIO: default applications from the MIME associations,
// settings panels from their desktop entries, links through Qt.
class GioCalendarDesktop final : public CalendarDesktop
{
public:
    void openUrl(const QUrl &url) override;
    void openDefaultApplication(const QString &mimeType) override;
    void openOnlineAccounts() override;

    // The desktop entries of the online-accounts settings, GNOME's first.
    static QStringList onlineAccountsDesktopIds();
};
