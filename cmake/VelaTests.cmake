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

if(VELA_BUILD_PLUGIN)
    file(GLOB VELA_PLUGIN_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/plugin/*.cpp)
    vela_add_test_exe(vela_plugin_tests SOURCES ${VELA_PLUGIN_TEST_SOURCES} LIBS vela_plugin_code)
endif()
