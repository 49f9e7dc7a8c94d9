# Installing the game the way a Linux distribution lays it out (GNUInstallDirs): the executable
# in bin/, the content in share/splashmoor/ (the game finds it from its own executable), the
# menu entry, the icon in the usual sizes and the AppStream metainfo. The fonts come from the
# system's fonts-dejavu-core where it is installed (links), else the copies the content build
# made.
include(GNUInstallDirs)

set(SPLASH_APP_ID org.splashmoor.Splashmoor)
set(SPLASH_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/splashmoor)
set(SPLASH_SYSTEM_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(SPLASH_ICON_SIZES 16 24 32 48 64 128 256 512)
# A prefix that must carry its own fonts (a folder copied to a machine without the font package).
option(SPLASH_COPY_FONTS "Install copies of the fonts instead of links into fonts-dejavu-core" OFF)
if(SPLASH_COPY_FONTS)
  set(SPLASH_FONTS_BY copy)
else()
  set(SPLASH_FONTS_BY link)
endif()

install(TARGETS splashmoor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${SPLASH_RES_DIR}/ DESTINATION ${SPLASH_DATA_INSTALL_DIR}
  PATTERN "fonts" EXCLUDE
  PATTERN ".*" EXCLUDE)

# The fonts: a link into the system's font package when it has the file, else our copy.
install(CODE "
  set(fonts_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SPLASH_DATA_INSTALL_DIR}/fonts\")
  file(MAKE_DIRECTORY \"\${fonts_dir}\")
  file(GLOB built_fonts \"${SPLASH_RES_DIR}/fonts/*.ttf\")
  foreach(font \${built_fonts})
    get_filename_component(name \"\${font}\" NAME)
    file(REMOVE \"\${fonts_dir}/\${name}\")
    if(EXISTS \"${SPLASH_SYSTEM_FONT_DIR}/\${name}\" AND \"${SPLASH_FONTS_BY}\" STREQUAL \"link\")
      message(STATUS \"Linking: \${fonts_dir}/\${name} -> ${SPLASH_SYSTEM_FONT_DIR}/\${name}\")
      file(CREATE_LINK \"${SPLASH_SYSTEM_FONT_DIR}/\${name}\" \"\${fonts_dir}/\${name}\" SYMBOLIC)
    else()
      message(STATUS \"Installing: \${fonts_dir}/\${name}\")
      file(COPY \"\${font}\" DESTINATION \"\${fonts_dir}\")
    endif()
  endforeach()
")

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${SPLASH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${SPLASH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${SPLASH_ICON_SIZES})
  install(FILES ${SPLASH_RES_DIR}/icons/splashmoor-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${SPLASH_APP_ID}.png)
endforeach()
# Documentation where Debian looks for it (the licence as "copyright").
set(SPLASH_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/splashmoor)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${SPLASH_DOC_DIR} RENAME copyright)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md DESTINATION ${SPLASH_DOC_DIR})
