list(APPEND ORVO_SOURCES
    services/shelf/ShelfItem.h
    services/shelf/ShelfService.h services/shelf/ShelfService.cpp
)
