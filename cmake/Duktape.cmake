# The embedded JavaScript engine: Duktape, compiled from the source that Debian's duktape-dev
# ships, so that the same engine serves the Linux and the Windows build. Its configuration is
# Debian's with one change: the execution-time check is on, so that a script that runs too long
# can be stopped (the check calls ZavJsTimeoutCheck, import/JsEngine.cpp).

set(DUKTAPE_SOURCE_DIR "/usr/share/duktape" CACHE PATH "Folder with duktape.c, duktape.h and duk_config.h")
if(NOT EXISTS "${DUKTAPE_SOURCE_DIR}/duktape.c")
    message(FATAL_ERROR "duktape.c not found in ${DUKTAPE_SOURCE_DIR} (tools/install-deps installs duktape-dev)")
endif()

set(duktape_dir "${CMAKE_BINARY_DIR}/duktape")
file(READ "${DUKTAPE_SOURCE_DIR}/duk_config.h" duk_config)
foreach(option DUK_USE_INTERRUPT_COUNTER)
    string(REPLACE "#undef ${option}\n" "#define ${option}\n" duk_config "${duk_config}")
endforeach()
string(REPLACE "#undef DUK_USE_EXEC_TIMEOUT_CHECK\n"
               "#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) ZavJsTimeoutCheck(udata)\n"
               duk_config "${duk_config}")
if(NOT duk_config MATCHES "ZavJsTimeoutCheck")
    message(FATAL_ERROR "duk_config.h of ${DUKTAPE_SOURCE_DIR} has no DUK_USE_EXEC_TIMEOUT_CHECK option")
endif()
string(APPEND duk_config "\n#if defined(__cplusplus)\nextern \"C\"\n#endif\nduk_bool_t ZavJsTimeoutCheck(void* udata);\n")
file(CONFIGURE OUTPUT "${duktape_dir}/duk_config.h" CONTENT "${duk_config}" @ONLY)
configure_file("${DUKTAPE_SOURCE_DIR}/duktape.h" "${duktape_dir}/duktape.h" COPYONLY)
configure_file("${DUKTAPE_SOURCE_DIR}/duktape.c" "${duktape_dir}/duktape.c" COPYONLY)

add_library(duktape STATIC "${duktape_dir}/duktape.c")
target_include_directories(duktape SYSTEM PUBLIC "${duktape_dir}")
set_target_properties(duktape PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF)
target_compile_options(duktape PRIVATE -w)
if(NOT WIN32)
    target_link_libraries(duktape PRIVATE m)
endif()
