# libFuzzer target for preset XML (clang only). Configure a separate build tree, for example:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
#       -DVELA_FUZZ=ON -DVELA_BUILD_HOST=OFF -DVELA_BUILD_BENCH=OFF -DVELA_INSTALL_PLUGIN=OFF \
#       -DCMAKE_C_FLAGS="-fsanitize=address" -DCMAKE_CXX_FLAGS="-fsanitize=address"
#   ninja -C build-fuzz vela_preset_fuzz
#   build-fuzz/vela_preset_fuzz -max_total_time=600 <work corpus dir> tests/fuzz/preset
# Coverage tracing (fuzzer-no-link) is added to our own sources and the entry points only, so the
# fuzzer spends its time in our code; JUCE still runs under AddressSanitizer.
# (RelWithDebInfo: JUCE adds -flto to Release builds, which clang cannot link with the default linker.)
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELA_FUZZ needs clang (libFuzzer)")
endif()

add_executable(vela_preset_fuzz ${CMAKE_SOURCE_DIR}/tools/fuzz/PresetXmlFuzz.cpp)
target_link_libraries(vela_preset_fuzz PRIVATE vela_plugin_code)
target_compile_options(vela_preset_fuzz PRIVATE ${VELA_WARNINGS} -fsanitize=fuzzer-no-link)
target_link_options(vela_preset_fuzz PRIVATE -fsanitize=fuzzer,address)

# Host state blocks (setStateInformation).
add_executable(vela_state_fuzz ${CMAKE_SOURCE_DIR}/tools/fuzz/StateFuzz.cpp)
target_link_libraries(vela_state_fuzz PRIVATE vela_plugin_code)
target_compile_options(vela_state_fuzz PRIVATE ${VELA_WARNINGS} -fsanitize=fuzzer-no-link)
target_link_options(vela_state_fuzz PRIVATE -fsanitize=fuzzer,address)

# Audio files read for the match (AudioFileSpectrum): WAV, AIFF, FLAC and Ogg Vorbis. It needs
# neither the plug-in nor the host: `ninja -C build-fuzz vela_audio_file_fuzz`, then
#   build-fuzz/vela_audio_file_fuzz -max_len=65536 -timeout=10 -runs=1000000 <work corpus dir> tests/fuzz/audio
# Coverage is traced in the analysis code and in JUCE's readers (the file parsing lives there);
# Debian's FLAC and Vorbis libraries run uninstrumented.
add_executable(vela_audio_file_fuzz ${CMAKE_SOURCE_DIR}/tools/fuzz/AudioFileFuzz.cpp)
target_link_libraries(vela_audio_file_fuzz PRIVATE vela_analysis)
target_compile_options(vela_audio_file_fuzz PRIVATE ${VELA_WARNINGS} -fsanitize=fuzzer-no-link)
target_compile_options(vela_analysis PRIVATE -fsanitize=fuzzer-no-link)
target_compile_options(vela_juce_dsp PRIVATE -fsanitize=fuzzer-no-link)
target_link_options(vela_audio_file_fuzz PRIVATE -fsanitize=fuzzer,address)
