# `cpack -G DEB` in the build folder makes splashmoor_<version>_<arch>.deb, installed with
# `apt install ./splashmoor_*.deb`; the libraries it needs are worked out by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME splashmoor)
set(CPACK_PACKAGE_VENDOR "The Splashmoor team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "summer food-making game for children")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "Splashmoor team <team@splashmoor.org>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts are links into this package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# (CPack puts the summary above it as the first line)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The child picks cookies, ice cream or a slushy, makes it step by playful step
(pouring, stirring, rolling, cutting, baking, freezing, blending, decorating),
eats it bite by bite and saves a photo. No advertising, nothing sent over the
network; links for parents sit behind a grown-up gate.")
set(CPACK_STRIP_FILES ON)
include(CPack)
