# Moving row 1 of the action list to its end: 501 rows beside 2.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

add_executable(bench_list ${CMAKE_CURRENT_LIST_DIR}/ListBench.cpp)
target_link_libraries(bench_list PRIVATE commandsupport benchmain)

# The list's commands on 501 rows at once, beside the same changes made row by row.
add_executable(bench_list_bulk ${CMAKE_CURRENT_LIST_DIR}/ListBulkBench.cpp)
target_link_libraries(bench_list_bulk PRIVATE commandsupport benchmain)
