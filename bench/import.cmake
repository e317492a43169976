# Reading the settings back from the two scripts of 501 actions, beside loading the settings file.
add_executable(bench_import ${CMAKE_CURRENT_LIST_DIR}/ImportBench.cpp)
target_link_libraries(bench_import PRIVATE output scriptrecords testsupport benchmain)
