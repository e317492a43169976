# The output command with 501 actions, beside replacing the same three files with their bytes.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

add_executable(bench_output ${CMAKE_CURRENT_LIST_DIR}/OutputBench.cpp)
target_link_libraries(bench_output PRIVATE commandsupport benchmain)
