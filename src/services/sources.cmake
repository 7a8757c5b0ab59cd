# The services container, then one folder per service domain: the service,
# its value types, its platform source and its helpers, each folder listing
# its own files (and libraries) in its `sources.cmake`.
list(APPEND ORVO_SOURCES
    services/Services.h services/Services.cpp
)
foreach(domain usage audio calendar claude codex devices focus nowplaying permissions power shelf slack weather)
    include(${CMAKE_CURRENT_LIST_DIR}/${domain}/sources.cmake)
endforeach()
