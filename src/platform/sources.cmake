find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVO_XCB REQUIRED IMPORTED_TARGET xcb xcb-shape)

# pointer and drag sources
pkg_check_modules(ORVO_XCB_POINTER REQUIRED IMPORTED_TARGET xcb xcb-xinput xcb-xfixes)
list(APPEND ORVO_SOURCES
    platform/PointerSource.h
    platform/X11PointerSource.h platform/X11PointerSource.cpp
    platform/X11Focus.h platform/X11Focus.cpp
    platform/X11CompositorWatch.h platform/X11CompositorWatch.cpp
)
list(APPEND ORVO_LIBRARIES PkgConfig::ORVO_XCB_POINTER)

list(APPEND ORVO_SOURCES
    platform/ScreenPlacement.h platform/ScreenPlacement.cpp
    platform/SingleInstance.h platform/SingleInstance.cpp
    platform/X11Display.h platform/X11Display.cpp
    platform/IslandPanel.h platform/IslandPanel.cpp
    platform/WindowList.h platform/WindowList.cpp
    platform/X11TopKeeper.h platform/X11TopKeeper.cpp
    platform/PanelCanvas.h platform/PanelCanvas.cpp
)
list(APPEND ORVO_LIBRARIES PkgConfig::ORVO_XCB)
# the end of the process when the X display goes away (X11Display)
pkg_check_modules(ORVO_X11 REQUIRED IMPORTED_TARGET x11)
list(APPEND ORVO_LIBRARIES PkgConfig::ORVO_X11)
list(APPEND ORVO_SOURCES
    platform/ProgramLibraries.h platform/ProgramLibraries.cpp
    platform/DesktopApps.h platform/DesktopApps.cpp
    platform/ObjectManagerMirror.h platform/ObjectManagerMirror.cpp
    platform/DesktopSlackProbe.h platform/DesktopSlackProbe.cpp
)
# UPower's power devices: the machine's power source and the batteries of
# accessories both read them.
list(APPEND ORVO_SOURCES
    platform/UPowerClient.h platform/UPowerClient.cpp
)

# Alert sounds from the desktop's sound theme.
pkg_check_modules(ORVO_CANBERRA REQUIRED IMPORTED_TARGET libcanberra)
list(APPEND ORVO_SOURCES
    platform/SystemSounds.h platform/SystemSounds.cpp
)
list(APPEND ORVO_LIBRARIES PkgConfig::ORVO_CANBERRA)
# libcanberra plays through ALSA: its error handler, so that a machine
# without a sound device says so in one line of ours.
pkg_check_modules(ORVO_ALSA REQUIRED IMPORTED_TARGET alsa)
list(APPEND ORVO_LIBRARIES PkgConfig::ORVO_ALSA)

# waking from sleep (logind)
list(APPEND ORVO_SOURCES platform/WakeWatcher.h platform/WakeWatcher.cpp)

# asynchronous calls of the system-bus clients
list(APPEND ORVO_SOURCES platform/DBusCall.h)

# the scene-graph renderer of the live island, chosen at start
list(APPEND ORVO_SOURCES platform/RendererChoice.h platform/RendererChoice.cpp)
