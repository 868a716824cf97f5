# The EQ engine: plain C++ on JUCE's core and DSP modules; no GUI, no plug-in wrapper.
file(GLOB VELA_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
list(FILTER VELA_ENGINE_SOURCES EXCLUDE REGEX "SectionKernelsAvx[0-9]+\\.cpp$")

add_library(vela_engine STATIC ${VELA_ENGINE_SOURCES})
target_include_directories(vela_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vela_engine PUBLIC vela_juce_dsp)
target_compile_options(vela_engine PRIVATE ${VELA_WARNINGS})
set_target_properties(vela_engine PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The engine is built without fused multiply-add contraction: the section
# pipeline and the band-by-band loop must do the same operations to give the same samples.
target_compile_options(vela_engine PRIVATE -ffp-contract=off)

# Wide pipeline kernels, each built for its instruction set and chosen at run time by processor
# (GCC on x86-64). Sanitizer and clang builds keep the two-lane kernel only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT VELA_TSAN AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    foreach(isa Avx2 Avx512)
        add_library(vela_engine_${isa} OBJECT ${CMAKE_SOURCE_DIR}/engine/SectionKernels${isa}.cpp)
        target_include_directories(vela_engine_${isa} PRIVATE ${CMAKE_SOURCE_DIR})
        target_compile_options(vela_engine_${isa} PRIVATE ${VELA_WARNINGS} -ffp-contract=off)
        set_target_properties(vela_engine_${isa} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_sources(vela_engine PRIVATE $<TARGET_OBJECTS:vela_engine_${isa}>)
    endforeach()
    target_compile_options(vela_engine_Avx2 PRIVATE -mavx2)
    target_compile_options(vela_engine_Avx512 PRIVATE -mavx512f)
    target_compile_definitions(vela_engine PRIVATE VELA_WIDE_KERNELS=1)
endif()
