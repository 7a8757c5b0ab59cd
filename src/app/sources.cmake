list(APPEND ORVO_SOURCES
    app/UrlCommandTarget.h
    app/UrlCommandRouter.h app/UrlCommandRouter.cpp
    app/CaptureFolder.h app/CaptureFolder.cpp
)
