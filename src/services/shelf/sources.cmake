list(APPEND ORVO_SOURCES
    services/shelf/ShelfItem.h
    services/shelf/ShelfItemCodec.h services/shelf/ShelfItemCodec.cpp
    services/shelf/ShelfDropItem.h services/shelf/ShelfDropItem.cpp
    services/shelf/ShelfFiles.h services/shelf/ShelfFiles.cpp
    services/shelf/ShelfThumbnailer.h services/shelf/ShelfThumbnailer.cpp
    services/shelf/NearbySharing.h
    services/shelf/KdeConnectSharing.h services/shelf/KdeConnectSharing.cpp
    services/shelf/SharedCopyReaper.h services/shelf/SharedCopyReaper.cpp
    services/shelf/ShelfService.h services/shelf/ShelfService.cpp
)
# Thumbnail names are URIs as GLib writes them (g_filename_to_uri).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVO_SHELF_GLIB REQUIRED IMPORTED_TARGET glib-2.0)
list(APPEND ORVO_LIBRARIES PkgConfig::ORVO_SHELF_GLIB)
