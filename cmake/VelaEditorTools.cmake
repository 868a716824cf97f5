# Tools around the editor: the X window reader and pointer shared by the GUI tests and vela-render, and
# vela-snap, which renders the editor in-process to PNG (the README's screenshots).

add_library(vela_xgrab STATIC ${CMAKE_SOURCE_DIR}/tools/xgrab/XWindowGrab.cpp ${CMAKE_SOURCE_DIR}/tools/xgrab/XTestPointer.cpp)
target_include_directories(vela_xgrab PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vela_xgrab PUBLIC X11 Xtst)
target_compile_options(vela_xgrab PRIVATE ${VELA_WARNINGS})
set_target_properties(vela_xgrab PROPERTIES POSITION_INDEPENDENT_CODE ON)

file(GLOB VELA_SNAP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/vela-snap/*.cpp)
if(VELA_SNAP_SOURCES)
    # vela-render's state file reader: both tools accept and refuse the same state files.
    add_executable(vela-snap ${VELA_SNAP_SOURCES} ${CMAKE_SOURCE_DIR}/tools/vela-render/StateFile.cpp)
    target_link_libraries(vela-snap PRIVATE vela_plugin_code)
    # A tool sits on top of every layer, vela-render's sources included.
    target_include_directories(vela-snap PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(vela-snap PRIVATE ${VELA_WARNINGS})
endif()

# The factory presets as LV2 presets: written into the LV2 bundle each time it is built, after
# JUCE's helper has written its manifest (and into the installed copy, which JUCE's copy step
# made just before).
add_executable(vela-lv2-presets ${CMAKE_SOURCE_DIR}/tools/vela-lv2-presets/main.cpp)
target_link_libraries(vela-lv2-presets PRIVATE vela_plugin_code)
target_include_directories(vela-lv2-presets PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(vela-lv2-presets PRIVATE ${VELA_WARNINGS})
add_dependencies(VelaEQObsidian_LV2 vela-lv2-presets)
set(VELA_LV2_PRESET_STEPS COMMAND $<TARGET_FILE:vela-lv2-presets> "${VELA_LV2_BUNDLE_PATH}")
if(VELA_INSTALL_PLUGIN)
    list(APPEND VELA_LV2_PRESET_STEPS
        COMMAND ${CMAKE_COMMAND} -E copy "${VELA_LV2_BUNDLE_PATH}/manifest.ttl" "${VELA_LV2_BUNDLE_PATH}/presets.ttl"
                "$ENV{HOME}/.lv2/VELA EQ Obsidian.lv2/")
endif()
add_custom_command(TARGET VelaEQObsidian_LV2 POST_BUILD ${VELA_LV2_PRESET_STEPS} VERBATIM)
