# The window's draft with 501 actions, beside one atomic write of the same bytes; and the
# longest wait of the event loop while typing with drafts written as often as they can be.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

add_executable(bench_draft ${CMAKE_CURRENT_LIST_DIR}/DraftBench.cpp)
target_link_libraries(bench_draft PRIVATE commandsupport benchmain)
