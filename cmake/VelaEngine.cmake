# The EQ engine: plain C++ on JUCE's core and DSP modules; no GUI, no plug-in wrapper.
file(GLOB_RECURSE VELA_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)

# The engine alone on JUCE's core and DSP modules, for the engine's tests and benchmarks and the
# builds without the plug-in; it sees only its own folder. (The plug-in compiles the same sources
# again as its lowest layer, against the plug-in's JUCE.)
add_library(vela_engine STATIC ${VELA_ENGINE_SOURCES})
vela_layer_include_root (vela_engine engine)
target_include_directories(vela_engine PUBLIC ${VELA_LAYER_ROOT}/vela_engine)
target_link_libraries(vela_engine PUBLIC vela_juce_dsp)
target_compile_options(vela_engine PRIVATE ${VELA_WARNINGS})
set_target_properties(vela_engine PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Compile flags as source properties, so that the plug-in, which compiles these sources into its
# own code, builds them the same way. The bell and stage arithmetic is never contracted to fused
# multiply-adds: the section pipeline and the band-by-band loop must do the same operations to
# give the same samples. The wide pipeline kernels are built for their instruction sets and
# chosen at run time by processor (GCC on x86-64; see SectionKernels.h).
set_source_files_properties(
    ${CMAKE_SOURCE_DIR}/engine/SectionPipeline.cpp
    ${CMAKE_SOURCE_DIR}/engine/HpeqInstance.cpp
    ${CMAKE_SOURCE_DIR}/engine/BiquadStage.cpp
    ${CMAKE_SOURCE_DIR}/engine/WeaverEngineProcess.cpp
    ${CMAKE_SOURCE_DIR}/engine/kernels/SectionKernelsSse2.cpp
    PROPERTIES COMPILE_FLAGS "-ffp-contract=off")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/kernels/SectionKernelsFma2.cpp PROPERTIES COMPILE_FLAGS "-ffp-contract=off -mfma")
    set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/kernels/SectionKernelsAvx2.cpp PROPERTIES COMPILE_FLAGS "-ffp-contract=off -mavx2 -mfma")
    set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/kernels/SectionKernelsAvx512.cpp PROPERTIES COMPILE_FLAGS "-ffp-contract=off -mavx512f -mfma")
endif()

# Analysis beside the engine (long-term spectra, the match fit): the same rules, and it sees the
# engine, whose bells it fits.
file(GLOB VELA_ANALYSIS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/analysis/*.cpp)
add_library(vela_analysis STATIC ${VELA_ANALYSIS_SOURCES})
vela_layer_include_root (vela_analysis analysis engine)
target_include_directories(vela_analysis PUBLIC ${VELA_LAYER_ROOT}/vela_analysis)
target_link_libraries(vela_analysis PUBLIC vela_engine Eigen3::Eigen)
target_compile_options(vela_analysis PRIVATE ${VELA_WARNINGS})
set_target_properties(vela_analysis PROPERTIES POSITION_INDEPENDENT_CODE ON)
