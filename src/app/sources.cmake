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
