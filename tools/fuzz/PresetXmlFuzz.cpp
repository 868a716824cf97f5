// Fuzz entry point for preset files: the bytes are parsed as XML the way a user preset file is,
// then loaded into a processor and captured as a snapshot. After each input the parameters, the
// engines' routing and the "bandChannel" property must still be well formed; anything else traps.
//
// Built as a libFuzzer target with clang (-fsanitize=fuzzer,address) and replayed over its seed
// corpus by the ordinary test run.

#include "plugin/LucentWeaverProcessor.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"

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

struct FuzzFixture
{
    LucentWeaverProcessor processor;
    // A folder that never exists: the fuzzer must not touch the user's presets.
    PresetManager manager { processor, juce::File ("/nonexistent/vela-fuzz/Presets") };
};

FuzzFixture& fixture()
{
    static FuzzFixture f;
    return f;
}

void checkInvariants (const FuzzFixture& f)
{
    for (auto* p : f.processor.getParameters())
    {
        const float v = p->getValue();
        check (std::isfinite (v) && v >= 0.0f && v <= 1.0f);
    }

    const auto channels = f.processor.apvts.state.getProperty ("bandChannel").toString();
    check (channels.isEmpty() || channels.length() == ParamIDs::kNumBands);
    int routed = 0;
    for (int band = 0; band < ParamIDs::kNumBands; ++band)
    {
        const int a = f.processor.audioEngine.getBandChannel (band);
        check (a >= 0 && a <= 2);
        check (f.processor.displayEngine.getBandChannel (band) == a);
        check (channels.isEmpty() || channels[band] == (juce::juce_wchar) ('0' + a));
        routed += a != 0 ? 1 : 0;
    }
    check (f.processor.audioEngine.getRoutedBandCount() == routed);
    check (f.processor.displayEngine.getRoutedBandCount() == routed);

    const auto& snapshot = f.manager.snapshot;
    check (snapshot.empty() || snapshot.size() == (size_t) PresetManager::kNumSnapshotValues);
    for (auto v : snapshot)
        check (std::isfinite (v) && v >= 0.0f && v <= 1.0f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& f = fixture();
    // Parsed exactly as a preset file's bytes are.
    const auto xml = PresetFile::parse (data, size);
    if (xml != nullptr)
    {
        f.manager.applyXml (*xml);
        f.manager.captureSnapshotFromXml (*xml);

        // The string handling a listed preset's name and a save of it go through: the file name
        // a save would use stays one short name inside the folder.
        const auto name = xml->getStringAttribute ("name", "fallback").trim();
        const auto stem = PresetFile::fileStemFor (name);
        check (! stem.containsAnyOf ("/\\") && ! stem.startsWithChar ('~'));
        check (stem.getNumBytesAsUTF8() <= (size_t) PresetFile::kMaxStemBytes);
        for (auto p = stem.getCharPointer(); ! p.isEmpty();)
            check (p.getAndAdvance() >= 0x20);
        check (name.compareIgnoreCase (xml->getStringAttribute ("category", "User")) != 2);
    }
    checkInvariants (f);
    return 0;
}
