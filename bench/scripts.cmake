# Writing both scripts for 501 actions, beside replacing the same two files with the same bytes.
add_executable(bench_scripts ${CMAKE_CURRENT_LIST_DIR}/ScriptsBench.cpp)
target_link_libraries(bench_scripts PRIVATE output scriptrecords testsupport benchmain)
