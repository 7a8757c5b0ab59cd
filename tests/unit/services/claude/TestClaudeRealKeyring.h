#pragma once

#include <QObject>

// The write-back against the real thing: gnome-keyring-daemon on the test's
// private bus, Debian's secret-tool, Claude Code's item stored the way Claude
// Code stores it, and a local token server; and the keyring locked, with a
// stand-in for the desktop's prompter that writes down every prompt.
class TestClaudeRealKeyring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void renewalWritesTheItemBack();
    void lockedKeyringNeverPrompts();
};
