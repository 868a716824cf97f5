# The VST3 plug-in. The engine sources are compiled into the plug-in's shared code as well, so
# that the plug-in carries exactly one copy of JUCE, compiled with its own settings.
file(GLOB_RECURSE VELA_PLUGIN_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/plugin/*.cpp
    ${CMAKE_SOURCE_DIR}/presets/*.cpp
    ${CMAKE_SOURCE_DIR}/editor/*.cpp
    ${CMAKE_SOURCE_DIR}/style/*.cpp
    ${CMAKE_SOURCE_DIR}/entry/*.cpp)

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
    VERSION 1.0.12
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

target_sources(VelaEQObsidian PRIVATE ${VELA_PLUGIN_SOURCES} ${VELA_ENGINE_SOURCES})
set(VELA_OWN_CODE_OPTIONS -Wall -Wextra)
# Fuzzing builds trace coverage in our code only: tracing JUCE as well slowed every input
# several-fold and steered the fuzzer into the library instead of our checks.
if(VELA_FUZZ)
    list(APPEND VELA_OWN_CODE_OPTIONS -fsanitize=fuzzer-no-link)
endif()
set_source_files_properties(${VELA_PLUGIN_SOURCES} ${VELA_ENGINE_SOURCES}
    TARGET_DIRECTORY VelaEQObsidian PROPERTIES COMPILE_OPTIONS "${VELA_OWN_CODE_OPTIONS}")
target_include_directories(VelaEQObsidian PUBLIC ${CMAKE_SOURCE_DIR})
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
        # The editor switches vertical sync off through GLX under the display lock.
        X11
    PUBLIC
        juce::juce_recommended_config_flags)
if(TARGET WrenEQData)
    target_link_libraries(VelaEQObsidian PRIVATE WrenEQData)
endif()
target_compile_options(VelaEQObsidian PRIVATE -Wno-dangling-pointer)
target_link_options(VelaEQObsidian PRIVATE -Wno-stringop-overflow)
target_compile_definitions(VelaEQObsidian_VST3 PRIVATE "kVstVersionString=\"VST 3.7.12\"")
set_target_properties(VelaEQObsidian PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Tests link the shared code directly; they need its include paths and definitions.
add_library(vela_plugin_code INTERFACE)
target_link_libraries(vela_plugin_code INTERFACE VelaEQObsidian)
target_include_directories(vela_plugin_code INTERFACE $<TARGET_PROPERTY:VelaEQObsidian,INCLUDE_DIRECTORIES>)
target_compile_definitions(vela_plugin_code INTERFACE $<TARGET_PROPERTY:VelaEQObsidian,COMPILE_DEFINITIONS>)

# Where the built bundles land, for the end-to-end tests and the demo render.
set(VELA_BUNDLE_PATH "$<TARGET_FILE_DIR:VelaEQObsidian_VST3>/../..")
set(VELA_LV2_BUNDLE_PATH "$<TARGET_FILE_DIR:VelaEQObsidian_LV2>")
