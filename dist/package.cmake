# The Debian package: `cpack -G DEB` in the build tree. Its dependencies on
# shared libraries are read from the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME murgleimg)
set(CPACK_PACKAGE_VENDOR "Murgle-Image Creator developers")
set(CPACK_PACKAGE_CONTACT "Murgle-Image Creator developers <murgleimg@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a picture into text art of stacked combining marks")
set(CPACK_PACKAGE_DESCRIPTION
"Murgle-Image Creator turns a picture into text made of dots and Unicode
combining marks: every small window of the picture becomes one root
character followed by the marks whose ink falls on its dark pixels, so the
text, pasted into a web page, a post or a message, draws the picture.
.
This package holds the window program, murgleimg, and its command-line
twin, murgleimg-cli, which writes exactly the same text for scripts.")
# The package is laid out as Debian lays out its own, whatever prefix the
# build tree was configured with for `cmake --install`.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MURGLE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a font that covers the combining marks the preview shows boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-freefont-ttf)
set(CPACK_STRIP_FILES ON)
# CPack would add ldconfig calls for the modules in /usr/lib/murgleimg;
# these scripts, which do nothing, take the place of its own.
configure_file(${CMAKE_CURRENT_LIST_DIR}/maintscript ${CMAKE_CURRENT_BINARY_DIR}/control/postinst COPYONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/maintscript ${CMAKE_CURRENT_BINARY_DIR}/control/postrm COPYONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/control/postinst
                                       ${CMAKE_CURRENT_BINARY_DIR}/control/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
