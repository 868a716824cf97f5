# Benchmarks (Google Benchmark): engine alone, and the processor's audio callback.
file(GLOB VELA_ENGINE_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/engine/*.cpp)
if(VELA_ENGINE_BENCH_SOURCES)
    add_executable(vela_engine_bench ${VELA_ENGINE_BENCH_SOURCES})
    target_link_libraries(vela_engine_bench PRIVATE vela_engine benchmark::benchmark benchmark::benchmark_main)
    target_compile_options(vela_engine_bench PRIVATE ${VELA_WARNINGS})
endif()

file(GLOB VELA_ANALYSIS_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/analysis/*.cpp)
if(VELA_ANALYSIS_BENCH_SOURCES)
    add_executable(vela_analysis_bench ${VELA_ANALYSIS_BENCH_SOURCES})
    target_link_libraries(vela_analysis_bench PRIVATE vela_analysis benchmark::benchmark benchmark::benchmark_main)
    target_compile_options(vela_analysis_bench PRIVATE ${VELA_WARNINGS})
endif()

file(GLOB VELA_PLUGIN_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/plugin/*.cpp)
if(VELA_BUILD_PLUGIN AND VELA_PLUGIN_BENCH_SOURCES)
    add_executable(vela_plugin_bench ${VELA_PLUGIN_BENCH_SOURCES})
    target_link_libraries(vela_plugin_bench PRIVATE vela_plugin_code benchmark::benchmark benchmark::benchmark_main)
    target_compile_options(vela_plugin_bench PRIVATE ${VELA_WARNINGS})
endif()

# Editor: painting on the software renderer (no display needed), and opening the editor.
file(GLOB VELA_EDITOR_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/editor/*.cpp)
if(VELA_BUILD_PLUGIN AND VELA_EDITOR_BENCH_SOURCES)
    add_executable(vela_editor_bench ${VELA_EDITOR_BENCH_SOURCES})
    # The editor's test access (tests/editor) reaches its parts as the tests do.
    target_include_directories(vela_editor_bench PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(vela_editor_bench PRIVATE vela_plugin_code benchmark::benchmark benchmark::benchmark_main)
    target_compile_options(vela_editor_bench PRIVATE ${VELA_WARNINGS})
endif()
