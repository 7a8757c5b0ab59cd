# Slack's notification texts end to end: the real notify-send and
# python3-dbusmock's notification daemon on a private bus.
orvo_add_test(tst_slacklive SOURCES tst_SlackLive.cpp DBUS LIBRARIES PkgConfig::ORVO_SLACK)

# Slack's launcher badge from the real libunity, with and without a dock
# owning com.canonical.Unity.
orvo_add_test(tst_slackbadge SOURCES tst_SlackBadge.cpp DBUS LIBRARIES PkgConfig::ORVO_SLACK)
