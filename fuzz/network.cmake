# Where a download may be sent on: the redirects a server answers with.
orvo_add_fuzzer(fuzz_network_redirect network_redirect.cpp ${PROJECT_SOURCE_DIR}/src/shared/Network.cpp
    ${PROJECT_SOURCE_DIR}/src/shared/MainQueue.cpp ${PROJECT_SOURCE_DIR}/src/shared/Clock.cpp
    ${PROJECT_SOURCE_DIR}/src/shared/Log.cpp)
set_target_properties(fuzz_network_redirect PROPERTIES AUTOMOC ON)
target_include_directories(fuzz_network_redirect PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(fuzz_network_redirect PRIVATE Qt6::Core Qt6::Network)
