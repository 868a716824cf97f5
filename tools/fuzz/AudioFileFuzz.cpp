// Fuzz entry point for audio files read for the match (a reference file is outside data read
// inside the host's process): the bytes go to AudioFileSpectrum as a file's would. Whatever the
// bytes, it returns; a result it calls good is finite, counted at least a second and never more
// than it read. Anything else traps.
//
// Built as a libFuzzer target with clang (-fsanitize=fuzzer,address); the ordinary test run
// replays its seed corpus through fuzzAudioFile (define VELA_NO_FUZZER_ENTRY to leave out the
// libFuzzer symbol).

#include "analysis/AudioFileSpectrum.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
void check (bool condition)
{
    if (! condition)
        __builtin_trap();
}
} // namespace

int fuzzAudioFile (const uint8_t* data, size_t size)
{
    AudioFileSpectrum::Result result;
    const auto outcome = AudioFileSpectrum::analyse (std::make_unique<juce::MemoryInputStream> (data, size, false), "input",
                                                     SemitoneAnalyser::Channel::Mid, result);
    if (outcome.wasOk())
    {
        check (result.countedSeconds >= AudioFileSpectrum::kMinCountedSeconds);
        check (result.countedSeconds <= result.seconds + 1.0e-9);
        check (result.seconds <= AudioFileSpectrum::kMaxSeconds + 1.0);
        for (const auto db : result.levelsDb)
            check (std::isfinite (db));
    }
    else
    {
        check (outcome.getErrorMessage().isNotEmpty());
    }
    return 0;
}

#ifndef VELA_NO_FUZZER_ENTRY
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return fuzzAudioFile (data, size);
}
#endif
