list(APPEND ORVO_SOURCES
    app/UrlCommandTarget.h
    app/UrlCommandRouter.h app/UrlCommandRouter.cpp
    app/UrlCommandLimiter.h app/UrlCommandLimiter.cpp
    app/CaptureFolder.h app/CaptureFolder.cpp
    app/CaptureReport.h app/CaptureReport.cpp
    app/WindowCapture.h app/WindowCapture.cpp
)
list(APPEND ORVO_SOURCES
    app/StatusMenuModel.h app/StatusMenuModel.cpp
    app/StatusMenuHost.h
    app/DBusMenuExporter.h app/DBusMenuExporter.cpp
    app/StatusNotifierItem.h app/StatusNotifierItem.cpp
    app/StatusItemController.h app/StatusItemController.cpp
)
list(APPEND ORVO_SOURCES
    app/AppDelegate.h app/AppDelegate.cpp
    app/Launcher.h app/Launcher.cpp
    island/IslandController.h island/IslandController.cpp
)
list(APPEND ORVO_QML_FILES
)

install(FILES ${PROJECT_SOURCE_DIR}/resources/com.orvo.island.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/brand/VeyraBlob.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/512x512/apps
        RENAME com.orvo.island.png)
install(CODE "execute_process(COMMAND update-desktop-database \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_DATADIR}/applications\" ERROR_QUIET)")

# Snapshot mode: the captures of the island on a fake desktop.
list(APPEND ORVO_SOURCES
    app/SnapshotRenderer.h app/SnapshotRenderer.cpp
    app/SnapshotBackdrop.h app/SnapshotBackdrop.cpp
    app/SnapshotSlackPlatform.h
    app/DistroLogo.h app/DistroLogo.cpp
)
list(APPEND ORVO_QML_FILES
    app/SnapshotCanvas.qml
    app/SnapshotIconSheet.qml
)
# The distribution's logo for the canvas's menu bar, taken from the installed
# system when configuring.
set(ORVO_DISTRO_LOGO /usr/share/pixmaps/debian-logo.png)
if(NOT EXISTS ${ORVO_DISTRO_LOGO})
    message(FATAL_ERROR "Missing ${ORVO_DISTRO_LOGO}: run scripts/install-deps")
endif()
configure_file(${ORVO_DISTRO_LOGO} ${CMAKE_CURRENT_BINARY_DIR}/app/distro-logo.png COPYONLY)
function(orvo_add_snapshot_resources)
    qt_add_resources(orvo orvo_snapshot
        PREFIX /Orvo/app
        BASE ${CMAKE_CURRENT_BINARY_DIR}/app
        FILES ${CMAKE_CURRENT_BINARY_DIR}/app/distro-logo.png)
endfunction()
cmake_language(DEFER CALL orvo_add_snapshot_resources)
