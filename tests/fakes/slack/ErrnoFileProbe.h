#pragma once

#include "services/slack/NotificationDatabase.h"

#include <QString>
#include <QStringList>

// Every plain open of the store ends with the test's errno (0: success);
// the paths asked are kept, in order.
class ErrnoFileProbe : public NotificationDatabase::FileProbe
{
public:
    explicit ErrnoFileProbe(int error)
        : m_error(error)
    {
    }

    int open(const QString &path) const override
    {
        asked.append(path);
        return m_error;
    }

    mutable QStringList asked;

private:
    const int m_error;
};
