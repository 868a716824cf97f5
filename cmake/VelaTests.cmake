# Test executables: one per area, each a GoogleTest binary registered with CTest.

function(vela_add_test_exe name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_SOURCES)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/common/AllocationCounter.cpp)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    target_compile_options(${name} PRIVATE ${VELA_WARNINGS})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES FAIL_REGULAR_EXPRESSION "${VELA_FAIL_REGEX}")
endfunction()

file(GLOB VELA_ENGINE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/engine/*.cpp)
vela_add_test_exe(vela_engine_tests SOURCES ${VELA_ENGINE_TEST_SOURCES} LIBS vela_engine)
file(GLOB VELA_ANALYSIS_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/analysis/*.cpp)
vela_add_test_exe(vela_analysis_tests SOURCES ${VELA_ANALYSIS_TEST_SOURCES} LIBS vela_analysis)

if(VELA_BUILD_PLUGIN)
    file(GLOB VELA_PLUGIN_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/plugin/*.cpp)
    vela_add_test_exe(vela_plugin_tests SOURCES ${VELA_PLUGIN_TEST_SOURCES} LIBS vela_plugin_code)
endif()

# Editor tests: painting into images, and the editor itself under X (the test command starts
# Xvfb when no display is set). CTest label "gui".
if(VELA_BUILD_PLUGIN)
    file(GLOB VELA_EDITOR_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/editor/*.cpp)
    if(VELA_EDITOR_TEST_SOURCES)
        add_executable(vela_editor_tests ${VELA_EDITOR_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/tests/common/AllocationCounter.cpp)
        target_include_directories(vela_editor_tests PRIVATE ${CMAKE_SOURCE_DIR})
        target_link_libraries(vela_editor_tests PRIVATE vela_plugin_code vela_xgrab GTest::gtest GTest::gtest_main)
        target_compile_options(vela_editor_tests PRIVATE ${VELA_WARNINGS})
        gtest_discover_tests(vela_editor_tests
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            # Windows of parallel tests on one display would cover each other's pixels.
            PROPERTIES FAIL_REGULAR_EXPRESSION "${VELA_FAIL_REGEX}" LABELS gui RESOURCE_LOCK x_display)
    endif()
endif()

# The Debian package: made from this tree and its file list checked.
if(VELA_BUILD_PLUGIN AND VELA_BUILD_HOST)
    add_test(NAME Package.TheDebianPackageHoldsBundlesToolAndManual
             COMMAND ${CMAKE_SOURCE_DIR}/tests/package/check-package.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(Package.TheDebianPackageHoldsBundlesToolAndManual PROPERTIES TIMEOUT 600)
    # The manual: its pictures made again from the built binaries, every option described.
    add_test(NAME Docs.TheManualDescribesEveryOptionAndItsPicturesExist
             COMMAND ${CMAKE_SOURCE_DIR}/tests/docs/check-docs.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
    set_tests_properties(Docs.TheManualDescribesEveryOptionAndItsPicturesExist PROPERTIES TIMEOUT 600)
endif()

# One version: VERSION, and package.json's own field saying the same.
add_test(NAME Version.PackageJsonSaysWhatVersionSays
         COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/tests/version/CheckVersion.cmake)

# The layering rule (cmake/VelaPlugin.cmake): a scan of every include, and probes showing that the
# build itself refuses an include against the direction.
if(VELA_BUILD_PLUGIN)
    set(VELA_LAYER_RULES ${CMAKE_SOURCE_DIR}/tests/layers/LayerRules.cmake)
    add_test(NAME LayerRules.EveryIncludeLooksDown
             COMMAND ${CMAKE_COMMAND} -DMODE=scan -DROOT=${CMAKE_SOURCE_DIR} -P ${VELA_LAYER_RULES})
    foreach(probe
            "EngineCannotSeeThePluginCore|vela_layer_engine|plugin/ParameterIds.h"
            "AnalysisCannotSeeThePluginCore|vela_layer_analysis|plugin/ParameterIds.h"
            "PluginCoreCannotSeePresets|vela_layer_plugin|presets/PresetFile.h"
            "PluginCoreCannotSeeTheEditor|vela_layer_plugin|editor/EditorLayout.h"
            "PresetsCannotSeeTheEditor|vela_layer_presets|editor/presets/PresetBar.h"
            "StyleCannotSeeThePluginCore|vela_layer_style|plugin/LucentWeaverProcessor.h")
        string(REPLACE "|" ";" fields "${probe}")
        list(GET fields 0 name)
        list(GET fields 1 layer)
        list(GET fields 2 header)
        add_test(NAME LayerRules.${name}
                 COMMAND ${CMAKE_COMMAND} -DMODE=probe -DPROBE_NAME=${name} -DCXX=${CMAKE_CXX_COMPILER} -DHEADER=${header}
                         "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:${layer},INTERFACE_INCLUDE_DIRECTORIES>,|>"
                         -P ${VELA_LAYER_RULES})
    endforeach()
endif()
