# The site check of 501 images in a folder of 10,000 files, beside one listing of that folder.
add_executable(bench_check ${CMAKE_CURRENT_LIST_DIR}/CheckBench.cpp)
target_link_libraries(bench_check PRIVATE check testsupport benchmain)
