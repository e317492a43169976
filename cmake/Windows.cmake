# The Windows build (cross-compiled with mingw-w64 against the static Qt of
# tools/build-qt-windows): one executable with everything linked in, its programs run under Wine
# through tools/wine-run, and the zip that is handed to a user.
if(NOT WIN32)
    return()
endif()

# The mingw runtime (libgcc, libstdc++, winpthreads) linked in: the executable needs no DLL.
add_link_options(-static)

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tools/wine-run;--home;${CMAKE_BINARY_DIR}/wine")
endif()

# The zip for users: the executable, how to use it (CP932, CR LF) and the licence texts that
# the statically linked Qt and runtime require.
function(zav_add_windows_package target)
    set(version ${PROJECT_VERSION})
    set(stage ${CMAKE_BINARY_DIR}/package/zav_setting-${version}-windows-x64)
    set(zip ${CMAKE_BINARY_DIR}/zav_setting-${version}-windows-x64.zip)
    get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
    set(licences
        ${qt_prefix}/licenses/LGPL-3.0-only.txt
        ${qt_prefix}/licenses/GPL-3.0-only.txt)
    foreach(part blake2-COPYING double-conversion-LICENSE easing-LICENSE freetype-LICENSE.txt
                 harfbuzz-ng-COPYING icc-LICENSE.txt libpng-LICENSE md4c-LICENSE.md pcre2-LICENCE
                 rfc6234-LICENSE tinycbor-LICENSE zlib-LICENSE)
        list(APPEND licences ${qt_prefix}/licenses/3rdparty-${part})
    endforeach()
    add_custom_command(
        OUTPUT ${zip}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${zip}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/licenses
        COMMAND ${CMAKE_STRIP} -o ${stage}/zav_setting.exe $<TARGET_FILE:${target}>
        COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/resources/windows/使い方.txt
                -DOUT=${stage}/使い方.txt -P ${PROJECT_SOURCE_DIR}/cmake/Cp932Text.cmake
        COMMAND ${CMAKE_COMMAND} -E copy ${licences} ${stage}/licenses/
        COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/mingw-w64-x86-64-dev/copyright
                ${stage}/licenses/mingw-w64-runtime.txt
        COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright
                ${stage}/licenses/gcc-runtime.txt
        COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
                zip -q -X -r ${zip} zav_setting-${version}-windows-x64
        DEPENDS ${target} ${PROJECT_SOURCE_DIR}/resources/windows/使い方.txt
                ${PROJECT_SOURCE_DIR}/cmake/Cp932Text.cmake
        COMMENT "Packing zav_setting-${version}-windows-x64.zip"
        VERBATIM)
    add_custom_target(windows_zip ALL DEPENDS ${zip})
endfunction()
