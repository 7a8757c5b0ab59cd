#pragma once

#include <QLoggingCategory>

// One logging category per area. Every line also goes to the system log,
// prefixed with "Veyra — " (see Log::install).
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcServices)
Q_DECLARE_LOGGING_CATEGORY(lcIsland)
Q_DECLARE_LOGGING_CATEGORY(lcDesign)
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)
Q_DECLARE_LOGGING_CATEGORY(lcKeychain)
Q_DECLARE_LOGGING_CATEGORY(lcNotifier)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

namespace Log {

// The prefix of every system-log line.
inline constexpr char16_t prefix[] = u"Veyra — ";

// Installs the message handler that copies every message to the system log
// (syslog, hence the journal) and still hands it, with the same prefix, to
// Qt's default handler.
void install();

// The exact line written to the system log for `message`.
QString systemLogLine(const QString &message);

} // namespace Log
