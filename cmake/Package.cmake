# `make package`: a Debian package of what `cmake --install` puts in, its dependencies
# computed from the executable's libraries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZAV_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZAV_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "settings editor for a web page's pet script")
set(CPACK_PACKAGE_DESCRIPTION
    "ZAV Setting keeps every setting of a page-side pet script in zav_setting.ini,\n"
    "lets the user edit them with a list of up to 501 actions in one Japanese\n"
    "window, and writes zav_const.js and zav_action.js, the two scripts that the\n"
    "web page reads.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Only the installed files: the build's own tools and tests stay out.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
