# The plug-in, built from our code in layers, each a library of its own folder, linked only
# downward:
#
#   engine  <-  analysis  <-  plugin core  <-  preset model  <-  editor  <-  the plug-in's entry (entry/)
#                                       style  <-  editor
#
# A layer sees the headers of its own folder and of the layers below it, nothing else: its
# include path holds a folder of links to exactly those, so an include against the direction
# fails to compile. The plug-in's shared code compiles JUCE once; the layers compile against the
# same JUCE headers with the same definitions, without compiling JUCE again.

# A second build (Debug, sanitizers) turns this off so that it leaves the installed bundle alone.
option(VELA_INSTALL_PLUGIN "Copy the built bundle to ~/.vst3" ON)

# The LV2 identity hosts save in sessions: never change it.
set(VELA_LV2_URI "https://tonewright.com/plugins/vela-eq-obsidian")

juce_add_plugin(VelaEQObsidian
    PRODUCT_NAME "VELA EQ Obsidian"
    COMPANY_NAME "Tonewright"
    COMPANY_WEBSITE ""
    COMPANY_EMAIL ""
    PLUGIN_MANUFACTURER_CODE Tnwr
    PLUGIN_CODE VlOb
    VERSION ${PROJECT_VERSION}
    FORMATS VST3 LV2
    LV2URI "${VELA_LV2_URI}"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx
    COPY_PLUGIN_AFTER_BUILD ${VELA_INSTALL_PLUGIN}
    VST3_COPY_DIR "$ENV{HOME}/.vst3"
    LV2_COPY_DIR "$ENV{HOME}/.lv2")

# Debian's JUCE replaces an LV2 URI that the shared code does not see by the plug-in's name, which
# would then be the URI in the bundle's manifest: give the shared code ours as well.
target_compile_definitions(VelaEQObsidian PUBLIC ${VELA_JUCE_DEFINITIONS} JUCE_MODAL_LOOPS_PERMITTED=0
    "JucePlugin_LV2URI=\"${VELA_LV2_URI}\"")
target_link_libraries(VelaEQObsidian
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_opengl
        vela_codecs
        # The editor switches vertical sync off through GLX under the display lock.
        X11
    PUBLIC
        juce::juce_recommended_config_flags)
# JUCE compiled with its assertions on: GCC sees overflows that are not there in its filter designs.
target_compile_options(VelaEQObsidian PRIVATE -Wno-dangling-pointer -Wno-stringop-overflow)
target_link_options(VelaEQObsidian PRIVATE -Wno-stringop-overflow)
target_compile_definitions(VelaEQObsidian_VST3 PRIVATE "kVstVersionString=\"VST 3.7.12\"")
set_target_properties(VelaEQObsidian PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Our own code: warnings on; fuzzing builds trace coverage in our code only (tracing JUCE as well
# slowed every input several-fold and steered the fuzzer into the library instead of our checks).
set(VELA_OWN_CODE_OPTIONS -Wall -Wextra -Wno-dangling-pointer)
if(VELA_FUZZ)
    list(APPEND VELA_OWN_CODE_OPTIONS -fsanitize=fuzzer-no-link)
endif()

# One layer: the sources of `folder` (recursively), compiled in the plug-in's JUCE environment,
# seeing its own folder and, through LINKS, the layers below.
function(vela_add_layer target folder)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    add_library(${target} OBJECT ${sources})
    vela_layer_include_root (${target} ${folder})
    target_include_directories(${target} PUBLIC ${VELA_LAYER_ROOT}/${target})
    target_include_directories(${target} SYSTEM PRIVATE
        $<TARGET_PROPERTY:juce::juce_audio_processors,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:juce::juce_opengl,INTERFACE_INCLUDE_DIRECTORIES>)
    # Private, so nothing that links a layer sees these again (the shared code has them).
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:VelaEQObsidian,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE juce::juce_recommended_config_flags)
    target_compile_options(${target} PRIVATE ${VELA_OWN_CODE_OPTIONS})
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        CXX_VISIBILITY_PRESET hidden)
endfunction()

vela_add_layer(vela_layer_engine engine)
vela_add_layer(vela_layer_analysis analysis LINKS vela_layer_engine Eigen3::Eigen)
vela_add_layer(vela_layer_plugin plugin LINKS vela_layer_analysis vela_layer_engine)
vela_add_layer(vela_layer_presets presets LINKS vela_layer_plugin)
vela_add_layer(vela_layer_style style)
vela_add_layer(vela_layer_editor editor LINKS vela_layer_presets vela_layer_style)
if(TARGET WrenEQData)
    # The factory presets and the fonts are embedded resources.
    target_link_libraries(vela_layer_presets PUBLIC WrenEQData)
    target_link_libraries(vela_layer_style PUBLIC WrenEQData)
endif()

# The shared code: JUCE, the entry point, and every layer's objects.
target_sources(VelaEQObsidian PRIVATE ${CMAKE_SOURCE_DIR}/entry/PluginEntry.cpp)
set_source_files_properties(${CMAKE_SOURCE_DIR}/entry/PluginEntry.cpp
    TARGET_DIRECTORY VelaEQObsidian PROPERTIES COMPILE_OPTIONS "${VELA_OWN_CODE_OPTIONS}")
target_link_libraries(VelaEQObsidian PRIVATE
    vela_layer_editor vela_layer_presets vela_layer_style vela_layer_plugin vela_layer_analysis vela_layer_engine)

# Tests link the shared code directly; they need its include paths and definitions.
add_library(vela_plugin_code INTERFACE)
target_link_libraries(vela_plugin_code INTERFACE VelaEQObsidian)
target_include_directories(vela_plugin_code INTERFACE $<TARGET_PROPERTY:VelaEQObsidian,INCLUDE_DIRECTORIES>)
target_compile_definitions(vela_plugin_code INTERFACE $<TARGET_PROPERTY:VelaEQObsidian,COMPILE_DEFINITIONS>)

# Where the built bundles land, for the end-to-end tests and the demo render.
set(VELA_BUNDLE_PATH "$<TARGET_FILE_DIR:VelaEQObsidian_VST3>/../..")
set(VELA_LV2_BUNDLE_PATH "$<TARGET_FILE_DIR:VelaEQObsidian_LV2>")
