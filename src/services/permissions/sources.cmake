list(APPEND ORVO_SOURCES
    services/permissions/PermissionsCenter.h services/permissions/PermissionsCenter.cpp
)
