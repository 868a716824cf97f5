# VST3 hosting: JUCE's hosting code compiled once (vela_host_juce), our host code on top of it
# (vela_host), the vela-render tool, and the end-to-end tests that load the bundle built here.
# The tool hosts the plug-in binary; it never links the plug-in's code.

vela_add_juce_library(vela_host_juce juce::juce_audio_processors juce::juce_audio_formats juce::juce_dsp)
# The hosting code needs the VST3 SDK headers; juce_audio_processors brings them (juce_vst3_headers).
target_compile_definitions(vela_host_juce PUBLIC
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LADSPA=0
    # LV2 too, so the tests can load the LV2 build of the plug-in.
    JUCE_PLUGINHOST_LV2=1
    JUCE_PLUGINHOST_AU=0
    # The plug-in runs its own message thread and reports latency changes to the host
    # asynchronously; the host waits for them by running its message loop for a moment.
    JUCE_MODAL_LOOPS_PERMITTED=1)
# Debian's JUCE decodes images with the system libpng and libjpeg (JUCE's app targets add them).
target_link_libraries(vela_host_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS vela_codecs)

# `vela-render match` analyses and fits in the tool itself: the engine's and the analysis's
# sources compiled again on the host's JUCE (one copy of JUCE in the tool). Renders still go
# through the plug-in binary.
add_library(vela_host_analysis STATIC ${VELA_ENGINE_SOURCES} ${VELA_ANALYSIS_SOURCES})
vela_layer_include_root (vela_host_analysis analysis engine)
target_include_directories(vela_host_analysis PUBLIC ${VELA_LAYER_ROOT}/vela_host_analysis)
target_link_libraries(vela_host_analysis PUBLIC vela_host_juce Eigen3::Eigen)
target_compile_options(vela_host_analysis PRIVATE ${VELA_WARNINGS})

file(GLOB VELA_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/vela-render/*.cpp)
list(FILTER VELA_HOST_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
# The guarded XML reader, the preset file rules and what a match sets are plain JUCE-core code
# shared with the plug-in: one implementation, so the tool lists, reads and writes presets
# exactly as the plug-in does.
list(APPEND VELA_HOST_SOURCES
    ${CMAKE_SOURCE_DIR}/plugin/SafeXml.cpp
    ${CMAKE_SOURCE_DIR}/plugin/SafeFileWriter.cpp
    ${CMAKE_SOURCE_DIR}/plugin/ParameterText.cpp
    ${CMAKE_SOURCE_DIR}/plugin/EngineSync.cpp
    ${CMAKE_SOURCE_DIR}/plugin/match/MatchSound.cpp
    ${CMAKE_SOURCE_DIR}/presets/PresetFile.cpp)

add_library(vela_host STATIC ${VELA_HOST_SOURCES})
target_include_directories(vela_host PUBLIC ${CMAKE_SOURCE_DIR})
# The factory presets are embedded in the tool as in the plug-in.
target_link_libraries(vela_host PUBLIC vela_host_juce vela_host_analysis vela_xgrab WrenEQData)
target_compile_options(vela_host PRIVATE ${VELA_WARNINGS})

add_executable(vela-render ${CMAKE_SOURCE_DIR}/tools/vela-render/main.cpp)
target_link_libraries(vela-render PRIVATE vela_host)
target_compile_options(vela-render PRIVATE ${VELA_WARNINGS})

# End-to-end tests: load the bundle built in this tree and run the built tool as a subprocess.
file(GLOB VELA_HOST_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/*.cpp)
if(VELA_HOST_TEST_SOURCES)
    add_executable(vela_host_tests ${VELA_HOST_TEST_SOURCES})
    target_include_directories(vela_host_tests PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(vela_host_tests PRIVATE vela_host GTest::gtest GTest::gtest_main)
    target_compile_options(vela_host_tests PRIVATE ${VELA_WARNINGS})
    target_compile_definitions(vela_host_tests PRIVATE
        "VELA_TEST_BUNDLE_PATH=\"${VELA_BUNDLE_PATH}\""
        "VELA_TEST_LV2_BUNDLE_PATH=\"${VELA_LV2_BUNDLE_PATH}\""
        "VELA_RENDER_PATH=\"$<TARGET_FILE:vela-render>\""
        "VELA_VERSION=\"${PROJECT_VERSION}\"")
    add_dependencies(vela_host_tests VelaEQObsidian_VST3 VelaEQObsidian_LV2 vela-render)
    # A/B switches are made in the editor, which only vela-snap runs in-process.
    if(TARGET vela-snap)
        add_dependencies(vela_host_tests vela-snap)
        target_compile_definitions(vela_host_tests PRIVATE "VELA_SNAP_PATH=\"$<TARGET_FILE:vela-snap>\"")
    endif()
    # Same registration as the other test executables (cmake/VelaTests.cmake is included later).
    gtest_discover_tests(vela_host_tests
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES FAIL_REGULAR_EXPRESSION "${VELA_FAIL_REGEX}"
                   LABELS host
                   # The editor's end-to-end test shows a window on the display the GUI tests use.
                   RESOURCE_LOCK x_display)
endif()

# The audio callback through the built bundle and our host code (bench/host).
file(GLOB VELA_HOST_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/host/*.cpp)
if(VELA_BUILD_BENCH AND VELA_HOST_BENCH_SOURCES)
    add_executable(vela_host_bench ${VELA_HOST_BENCH_SOURCES})
    target_include_directories(vela_host_bench PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(vela_host_bench PRIVATE vela_host benchmark::benchmark benchmark::benchmark_main)
    target_compile_options(vela_host_bench PRIVATE ${VELA_WARNINGS})
    target_compile_definitions(vela_host_bench PRIVATE "VELA_BENCH_BUNDLE_PATH=\"${VELA_BUNDLE_PATH}\"")
    add_dependencies(vela_host_bench VelaEQObsidian_VST3)
endif()
