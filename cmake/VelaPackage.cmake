# A Debian package of what a user installs: both bundles where hosts scan (/usr/lib/vst3,
# /usr/lib/lv2), vela-render in /usr/bin, the manual and its pictures in /usr/share/doc.
# Made from a built tree with `cpack` in the build folder (see the README).

get_target_property(VELA_VST3_BUNDLE VelaEQObsidian_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
get_target_property(VELA_LV2_BUNDLE VelaEQObsidian_LV2 JUCE_PLUGIN_ARTEFACT_FILE)
install(DIRECTORY "${VELA_VST3_BUNDLE}" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS COMPONENT plugin)
install(DIRECTORY "${VELA_LV2_BUNDLE}" DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS COMPONENT plugin)
if(TARGET vela-render)
    install(TARGETS vela-render RUNTIME DESTINATION bin COMPONENT plugin)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/docs/manual.md DESTINATION share/doc/vela-eq-obsidian COMPONENT plugin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/manual/ DESTINATION share/doc/vela-eq-obsidian/manual COMPONENT plugin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vela-eq-obsidian)
set(CPACK_PACKAGE_VENDOR Tonewright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VELA EQ Obsidian: a 121-band musical equaliser (VST3, LV2) and vela-render")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tonewright")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the binaries link (FLAC, Vorbis, X11, freetype...) become the package's dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
