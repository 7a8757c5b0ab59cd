list(APPEND ORVO_SOURCES
    app/UrlCommandTarget.h
    app/UrlCommandRouter.h app/UrlCommandRouter.cpp
    app/CaptureFolder.h app/CaptureFolder.cpp
)
list(APPEND ORVO_SOURCES
    app/StatusMenuModel.h app/StatusMenuModel.cpp
    app/StatusMenuHost.h
    app/StatusItemController.h app/StatusItemController.cpp
)
list(APPEND ORVO_QML_FILES
    app/IslandFallbackView.qml
)

install(FILES ${PROJECT_SOURCE_DIR}/resources/com.orvo.island.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(CODE "execute_process(COMMAND update-desktop-database \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_DATADIR}/applications\" ERROR_QUIET)")
