# JUCE pieces compiled once as static libraries, so that the engine, the tests and the tools
# share them instead of compiling JUCE again for every executable.

set(VELA_JUCE_DEFINITIONS
    # FLAC and Ogg Vorbis through Debian's own libraries (vela_codecs): the packaged JUCE carries
    # no codec sources.
    JUCE_USE_FLAC=1
    JUCE_INCLUDE_FLAC_CODE=0
    JUCE_USE_OGGVORBIS=1
    JUCE_INCLUDE_OGGVORBIS_CODE=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_DARK_SPLASH_SCREEN=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    # JUCE's assertions stay checked in every build and a failure is written to the log (stderr),
    # and objects of JUCE's leak-detected classes are counted: a release build that trips either
    # says "JUCE Assertion failure", which fails any test that prints it.
    JUCE_LOG_ASSERTIONS=1
    JUCE_CHECK_MEMORY_LEAKS=1)

set(VELA_WARNINGS -Wall -Wextra)

# What fails any test that prints it (in a Release build too: JUCE_LOG_ASSERTIONS above; a leak
# report's own line is a debug-build message, its assertion is not). One regular expression with alternatives, not a list:
# gtest_discover_tests flattens a list property into separate arguments and kept only the first.
set(VELA_FAIL_REGEX "JUCE Assertion failure|Leaked objects detected")

find_package(PkgConfig REQUIRED)
pkg_check_modules(VELA_CODECS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)
add_library(vela_codecs INTERFACE)
target_link_libraries(vela_codecs INTERFACE PkgConfig::VELA_CODECS)
# Linear algebra for the match fit (header-only).
find_package(Eigen3 3.3 REQUIRED NO_MODULE)

# Our code is layered (cmake/VelaPlugin.cmake): a layer's include path holds a folder of links to
# the folders it may see, and nothing else.
set(VELA_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)
function(vela_layer_include_root layer)
    set(root ${VELA_LAYER_ROOT}/${layer})
    file(MAKE_DIRECTORY ${root})
    foreach(folder ${ARGN})
        if(NOT EXISTS ${root}/${folder})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
        endif()
    endforeach()
endfunction()

# Make a static library of the given JUCE modules whose include paths and definitions reach
# everything that links it.
function(vela_add_juce_library name)
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE ${ARGN}
        PUBLIC juce::juce_recommended_config_flags vela_codecs)
    target_compile_definitions(${name} PUBLIC ${VELA_JUCE_DEFINITIONS})
    target_compile_options(${name} PRIVATE -w)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
endfunction()

# Core, audio basics and DSP: all the engine needs.
vela_add_juce_library(vela_juce_dsp juce::juce_dsp)
