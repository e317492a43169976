# Moving row 1 of the action list to its end: 501 rows beside 2.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

add_executable(bench_list ${CMAKE_CURRENT_LIST_DIR}/ListBench.cpp)
target_link_libraries(bench_list PRIVATE commandsupport benchmain)
