list(APPEND ORVO_SOURCES
    shared/Clock.h shared/Clock.cpp
    shared/MainQueue.h shared/MainQueue.cpp
    shared/PoolTask.h
    shared/Overloaded.h
    shared/Log.h shared/Log.cpp
    shared/BoundedImage.h shared/BoundedImage.cpp
    shared/DecodeLane.h shared/DecodeLane.cpp
    shared/OrvoQml.h shared/OrvoQml.cpp
    shared/ValueListModel.h shared/ValueListModel.cpp
    shared/KeyedListModel.h
)
# The values that services announce on the event bus, below every service.
list(APPEND ORVO_SOURCES
    shared/values/AudioOutput.h
    shared/values/CalendarEvent.h shared/values/CalendarEvent.cpp
    shared/values/DeviceBattery.h
    shared/values/Peripheral.h shared/values/Peripheral.cpp
    shared/values/PowerState.h shared/values/PowerState.cpp
    shared/values/SlackNotification.h
)
list(APPEND ORVO_SOURCES
    shared/IslandEvent.h shared/IslandEvent.cpp
    shared/FocusEvent.h shared/FocusEvent.cpp
    shared/EventBus.h shared/EventBus.cpp
    shared/Format.h shared/Format.cpp
    shared/Uuid.h
    shared/Published.h
    shared/values/ClaudeAlert.h
    shared/SystemNotifier.h shared/SystemNotifier.cpp
    shared/SecretStore.h
    shared/SecretServiceStore.h shared/SecretServiceStore.cpp
    shared/Keychain.h shared/Keychain.cpp
    shared/Network.h shared/Network.cpp
)
list(APPEND ORVO_SOURCES
    shared/UserDefaults.h shared/UserDefaults.cpp
    shared/SettingsEnums.h
    shared/AppSettings.h shared/AppSettings.cpp
    shared/SlackProbe.h
    shared/LoginItem.h shared/LoginItem.cpp
)
list(APPEND ORVO_SOURCES
)
find_package(Qt6Keychain REQUIRED GLOBAL)
list(APPEND ORVO_LIBRARIES Qt6Keychain::Qt6Keychain)
