// Switching the EQ mode or the console flavour while audio plays, as a user does from the editor
// or a host's automation does: the output never clicks.

#include <gtest/gtest.h>

#include "engine/BandLimits.h"
#include "tests/plugin/ProcessorTestUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

// A click is a step in the signal: it shows as a burst in the second difference, which for a
// 220 Hz sine is tiny (a * w^2), and stays small through the modes' gentle saturation.
struct Roughness
{
    double before = 0.0, during = 0.0, after = 0.0;
};

// Plays a 220 Hz sine through two bands in one mode, switches at a block boundary half a second
// in, and plays another half second. Returns channel 0.
std::vector<float> play (int block, int fromMode, int fromFlavour, int toMode, int toFlavour)
{
    PreparedProcessor p (2, kRate, block);
    p.set (LucentWeaverProcessor::getBandParamID (53), 6.0f);
    p.set (LucentWeaverProcessor::getBandParamID (40), -4.0f);
    p.set ("eqMode", (float) fromMode);
    p.set ("vintageConsole", (float) fromFlavour);

    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, block);
    const int half = (int) kRate / 2 / block * block; // the switch falls on a block boundary, as a host's does
    const double w = 2.0 * 3.14159265358979 * 220.0 / kRate;
    int n0 = 0;

    for (int start = 0; start < (int) kRate; start += block)
    {
        if (start == half)
        {
            p.set ("eqMode", (float) toMode);
            p.set ("vintageConsole", (float) toFlavour);
        }
        for (int i = 0; i < block; ++i, ++n0)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.3f * (float) std::sin (w * n0));
        p.process (buffer);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    return out;
}

Roughness switchAndMeasure (int block, int fromMode, int fromFlavour, int toMode, int toFlavour)
{
    const auto out = play (block, fromMode, fromFlavour, toMode, toFlavour);
    const int half = (int) kRate / 2 / block * block;

    const auto rough = [&] (int from, int to)
    {
        double m = 0.0;
        for (int i = std::max (from, 2); i < to; ++i)
            m = std::max (m, std::abs ((double) out[(size_t) i] - 2.0 * out[(size_t) i - 1] + out[(size_t) i - 2]));
        return m;
    };

    return { rough (half - 8192, half), rough (half, half + 8192), rough ((int) out.size() - 8192, (int) out.size()) };
}
} // namespace

// Before the switch was faded, every switch into or out of Console or Master Tube stepped by
// some 1000 times the sine's own roughness, and the other switches by up to 20 times.
TEST (ModeSwitch, NoModeOrFlavourChangeClicksAtAnyBlockSize)
{
    struct Setting { int mode, flavour; };
    std::vector<Setting> settings;
    for (int mode = 0; mode < BandLimits::kNumEqModes; ++mode)
        settings.push_back ({ mode, mode == BandLimits::Console ? (int) BandLimits::British : 0 });
    settings.push_back ({ BandLimits::Console, BandLimits::American });
    settings.push_back ({ BandLimits::Console, BandLimits::Air });

    for (const auto& from : settings)
        for (const auto& to : settings)
        {
            if (from.mode == to.mode && from.flavour == to.flavour)
                continue;
            for (const int block : { 256, 4096 })
            {
                const auto r = switchAndMeasure (block, from.mode, from.flavour, to.mode, to.flavour);
                EXPECT_LE (r.during, 2.0 * std::max (r.before, r.after))
                    << from.mode << "/" << from.flavour << " -> " << to.mode << "/" << to.flavour << ", block " << block;
            }
        }
}

// A flavour change outside Console is not heard, so it does not dip the sound either.
TEST (ModeSwitch, AFlavourChangeOutsideConsoleLeavesTheSoundAlone)
{
    EXPECT_EQ (play (512, BandLimits::Normal, BandLimits::British, BandLimits::Normal, BandLimits::Air),
               play (512, BandLimits::Normal, BandLimits::British, BandLimits::Normal, BandLimits::British));
}
