#pragma once

#include "services/calendar/CalendarDesktop.h"

#include <QStringList>
#include <QUrl>

// What the calendar service asked of the desktop, one line a request in the
// test's log: "url <address>", "default <MIME type>", "accounts".
class RecordingCalendarDesktop final : public CalendarDesktop
{
public:
    explicit RecordingCalendarDesktop(QStringList &log)
        : m_log(log)
    {
    }
    void openUrl(const QUrl &url) override { m_log << QStringLiteral("url ") + url.toString(); }
    void openDefaultApplication(const QString &mimeType) override { m_log << QStringLiteral("default ") + mimeType; }
    void openOnlineAccounts() override { m_log << QStringLiteral("accounts"); }

private:
    QStringList &m_log;
};
