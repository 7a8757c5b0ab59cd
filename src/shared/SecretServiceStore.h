#pragma once

#include "shared/SecretStore.h"

#include <QString>

class QObject;
class QThread;

// The desktop's Secret Service (through QtKeychain), under one service name.
// QtKeychain's plain-text fallback stays off: without a Secret Service every
// call fails. Jobs run on one thread of their own, so a caller on the main
// thread blocks without running its event loop again.
class SecretServiceStore final : public SecretStore
{
public:
    explicit SecretServiceStore(QString service);
    ~SecretServiceStore() override;

    Read read(const QString &account) override;
    Status write(const QString &account, const QByteArray &data) override;
    Status remove(const QString &account) override;

private:
    QString m_service;
    QThread *m_thread;
    // Lives on m_thread; the jobs are made there.
    QObject *m_context;
};
