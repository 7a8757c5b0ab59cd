#pragma once

#include <QObject>

class TestClaudeParsers : public QObject
{
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
    void dates_data();
    void dates();
    void organizations_data();
    void organizations();
    void credentials();
    void tokenAnswers();
    void mergeKeepsUnknownFields();
    void headerSafety();
    void errorMessages();
};
