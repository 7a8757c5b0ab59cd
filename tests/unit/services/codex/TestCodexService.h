#pragma once

#include <QObject>

// The Codex usage service on a manual clock with a fake reading: it runs on
// the same refresh core as Claude's; here its own rules: home and detection,
// interval, alert keys and texts, test alert, demo.
class TestCodexService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void homeResolution();
    void detection();
    void intervalRule_data();
    void intervalRule();
    void sourcePassedAndStaleDropped();
    void alertsAndTexts();
    void testAlert_data();
    void testAlert();
    void demo();
    void realFetchEndToEnd();
};
