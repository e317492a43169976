# Loading and saving the settings file, each beside the unavoidable work on the same file.
add_executable(bench_settings ${CMAKE_CURRENT_LIST_DIR}/SettingsBench.cpp)
target_link_libraries(bench_settings PRIVATE settings testsupport benchmain)
if(WIN32)
    target_link_libraries(bench_settings PRIVATE psapi)
endif()
