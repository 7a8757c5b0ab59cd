#pragma once

#include <QObject>

// Claude Code's login through a fake secret-tool and a temporary home folder.
class TestClaudeCredentials : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void itemFirstThenFile_data();
    void itemFirstThenFile();
    void existence();
    void fileThatIsNoRegularFile();
    void bestOfLoginAndOwnCopy();
    void keychainWriteBackVerified();
    void keychainWriteBackWithoutAccount();
    void accountFromWhatTheToolPrints();
    void fakeAnswersLikeTheRecording();
    void lockedKeyringNeverPrompts_data();
    void lockedKeyringNeverPrompts();
    void slowKeyringKeepsTheLastLogin();
};
