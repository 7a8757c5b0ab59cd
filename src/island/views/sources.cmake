list(APPEND ORVO_SOURCES
    island/views/IslandShape.h island/views/IslandShape.cpp
    island/views/IslandViewRules.h island/views/IslandViewRules.cpp
    island/views/IslandPageViews.h island/views/IslandPageViews.cpp
    island/views/IslandContextMenu.h island/views/IslandContextMenu.cpp
)
list(APPEND ORVO_QML_FILES
    island/views/IslandRootView.qml
    island/views/IslandBody.qml
    island/views/IslandLabel.qml
    island/views/IslandPageHost.qml
    island/views/WingsLayout.qml
    island/views/CompactActivityView.qml
    island/views/WingsView.qml
    island/views/BannerView.qml
    island/views/BannerJoinButton.qml
    island/views/TransientNotice.qml
    island/views/ExpandedIslandView.qml
    island/views/PageDots.qml
    island/views/CountBadge.qml
    island/views/DropZone.qml
    island/views/FileDropTarget.qml
    island/views/DropZonesView.qml
)
