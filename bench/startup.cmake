# Start-up to the first shown window: the program, built to quit after its first paint,
# beside a bare Qt window of the same size showing one Japanese label.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_executable(startup_probe ${PROJECT_SOURCE_DIR}/app/main.cpp StartupProbe.h)
target_compile_definitions(startup_probe PRIVATE ZAV_STARTUP_PROBE)
target_include_directories(startup_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(startup_probe PRIVATE startup)

add_executable(startup_baseline EmptyWindow.cpp StartupProbe.h)
target_include_directories(startup_baseline PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(startup_baseline PRIVATE Qt6::Widgets)

add_executable(bench_startup StartupBench.cpp)
target_link_libraries(bench_startup PRIVATE benchmain startup testsupport)
target_compile_definitions(bench_startup PRIVATE
    ZAV_STARTUP_PROBE="$<TARGET_FILE:startup_probe>"
    ZAV_STARTUP_BASELINE="$<TARGET_FILE:startup_baseline>")
add_dependencies(bench_startup startup_probe startup_baseline)
if(WIN32)
    target_link_libraries(bench_startup PRIVATE psapi)
endif()
