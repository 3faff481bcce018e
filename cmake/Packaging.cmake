# A Debian package of what `cmake --install` installs: `cpack -G DEB` in the build folder.
# The package's dependencies are the Debian packages of the shared libraries that the program
# and the plug-in link (found by dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME inkridge)
set(CPACK_PACKAGE_VENDOR "The Inkridge developers")
set(CPACK_PACKAGE_CONTACT "The Inkridge developers <inkridge@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Line drawings from rendered frames")
set(CPACK_PACKAGE_DESCRIPTION
    "A post-render effect plug-in that draws the silhouettes and creases of rendered frames as pen, ink brush, wiggly or pencil strokes, and the inkridge program that feeds it OpenEXR render passes, mesh scenes or a built-in demo scene.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
