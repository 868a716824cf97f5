# The EQ engine: plain C++ on JUCE's core and DSP modules; no GUI, no plug-in wrapper.
file(GLOB VELA_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)

add_library(vela_engine STATIC ${VELA_ENGINE_SOURCES})
target_include_directories(vela_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vela_engine PUBLIC vela_juce_dsp)
target_compile_options(vela_engine PRIVATE ${VELA_WARNINGS})
set_target_properties(vela_engine PROPERTIES POSITION_INDEPENDENT_CODE ON)
