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

# The zip for users: the executable, how to use it and where its source and Qt's come from
# (CP932, CR LF), this program's source archive, the program's licence, Qt's licence folder whole and the compiler runtime's
# licences. Written by CMake's own archiver under a UTF-8 locale, which marks every name as
# UTF-8 (flag 0x800), so that Japanese extractors do not read 使い方.txt as CP932.
function(zav_add_windows_package target)
    set(version ${PROJECT_VERSION})
    set(stage ${CMAKE_BINARY_DIR}/package/zav_setting-${version}-windows-x64)
    set(zip ${CMAKE_BINARY_DIR}/zav_setting-${version}-windows-x64.zip)
    get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
    # tools/build-qt-windows notes the Debian source version and its options beside the build.
    if(NOT EXISTS ${qt_prefix}/source.txt)
        message(FATAL_ERROR "${qt_prefix}/source.txt is missing: run tools/build-qt-windows again")
    endif()
    file(STRINGS ${qt_prefix}/source.txt qt_source)
    list(POP_FRONT qt_source qt_package)
    string(REPLACE "qt6-base " "" ZAV_QT_SOURCE_VERSION "${qt_package}")
    list(TRANSFORM qt_source PREPEND "  ")
    list(JOIN qt_source "\n" ZAV_QT_BUILD_OPTIONS)
    # This program's own source, as the commit the build is made from holds it: git archive of
    # HEAD. A tree that is no git checkout (the unpacked archive itself) is packed as it stands.
    set(ZAV_SOURCE_ARCHIVE zav_setting-${version}-source.tar.gz)
    find_package(Git QUIET)
    if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
        set(pack_source ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} archive --format=tar.gz
            --prefix=zav_setting-${version}/ -o ${stage}/${ZAV_SOURCE_ARCHIVE} HEAD)
    else()
        file(GLOB source_entries RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*)
        list(REMOVE_ITEM source_entries build .git)
        set(pack_source ${CMAKE_COMMAND} -E chdir ${PROJECT_SOURCE_DIR}
            ${CMAKE_COMMAND} -E tar czf ${stage}/${ZAV_SOURCE_ARCHIVE} ${source_entries})
    endif()
    set(source_note ${CMAKE_BINARY_DIR}/package/ソースコード.txt)
    configure_file(${PROJECT_SOURCE_DIR}/resources/windows/ソースコード.txt ${source_note} @ONLY)
    add_custom_command(
        OUTPUT ${zip}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${zip}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/licenses
        COMMAND ${CMAKE_STRIP} -o ${stage}/zav_setting.exe $<TARGET_FILE:${target}>
        COMMAND ${pack_source}
        COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/resources/windows/使い方.txt
                -DOUT=${stage}/使い方.txt -P ${PROJECT_SOURCE_DIR}/cmake/Cp932Text.cmake
        COMMAND ${CMAKE_COMMAND} -DIN=${source_note} -DOUT=${stage}/ソースコード.txt
                -P ${PROJECT_SOURCE_DIR}/cmake/Cp932Text.cmake
        COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/LICENSE -DOUT=${stage}/LICENSE.txt
                -P ${PROJECT_SOURCE_DIR}/cmake/Cp932Text.cmake
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${qt_prefix}/licenses ${stage}/licenses/Qt
        COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/mingw-w64-x86-64-dev/copyright
                ${stage}/licenses/mingw-w64-runtime.txt
        COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright
                ${stage}/licenses/gcc-runtime.txt
        COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
                ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
                ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip zav_setting-${version}-windows-x64
        DEPENDS ${target} ${PROJECT_SOURCE_DIR}/resources/windows/使い方.txt ${source_note}
                ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/cmake/Cp932Text.cmake
        COMMENT "Packing zav_setting-${version}-windows-x64.zip"
        VERBATIM)
    add_custom_target(windows_zip ALL DEPENDS ${zip})
endfunction()
