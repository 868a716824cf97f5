# Test executables: one per area, each a GoogleTest binary registered with CTest.
set(VELA_FAIL_REGEX "JUCE Assertion failure;Leaked objects detected")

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

if(VELA_BUILD_PLUGIN)
    file(GLOB VELA_PLUGIN_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/plugin/*.cpp)
    vela_add_test_exe(vela_plugin_tests SOURCES ${VELA_PLUGIN_TEST_SOURCES} LIBS vela_plugin_code)
endif()

# Editor tests: painting into images, and the editor itself under X. CTest label "gui".
if(VELA_BUILD_PLUGIN)
    file(GLOB VELA_EDITOR_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/editor/*.cpp)
    if(VELA_EDITOR_TEST_SOURCES)
        add_executable(vela_editor_tests ${VELA_EDITOR_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/tests/common/AllocationCounter.cpp)
        target_include_directories(vela_editor_tests PRIVATE ${CMAKE_SOURCE_DIR})
        target_link_libraries(vela_editor_tests PRIVATE vela_plugin_code GTest::gtest GTest::gtest_main)
        target_compile_options(vela_editor_tests PRIVATE ${VELA_WARNINGS})
        gtest_discover_tests(vela_editor_tests
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            # One alternation, not a CMake list: a list's ";" would split the property pairs.
            PROPERTIES FAIL_REGULAR_EXPRESSION "JUCE Assertion failure|Leaked objects detected" LABELS gui)
    endif()
endif()
