#pragma once

#include <QObject>

class TestCodexParsers : public QObject
{
    Q_OBJECT

private slots:
    void parseLive_data();
    void parseLive();
    void localRecord();
    void pastResetIsZero();
    void nestedRecordAndTimestamp();
    void login();
    void messages();
};
