// NaN, infinities and overflow: the engine against a fresh engine fed the same audio with the bad
// samples silenced, the overflow fallback against the filters' linearity, and each filter
// class's own guard against a fresh filter.

#include "engine/BandResponseSnapshot.h"
#include "engine/BiquadStage.h"
#include "engine/StateVariableChain.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <thread>

using namespace enginetest;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Setting
{
    const char* label;
    int band, type;
    float gain;
    double q;
    float slope;
    int mode = BandLimits::Normal;
    int routing = 0;
    bool isolate = false;
};

void apply (WeaverEngine& e, const Setting& s)
{
    e.setEqMode (s.mode);
    e.updateGlobalSaturation();
    e.updateTransformerFilter();
    e.setShelfDip (1.0f);
    e.setBandFilterType (s.band, s.type);
    e.setBandQ (s.band, s.q);
    e.setBandSlope (s.band, s.slope);
    e.setBandGain (s.band, s.gain);
    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
        e.updateFilterCoefficients (b, true);
    e.exchangeBandChannel (s.band, s.routing);
    if (s.isolate)
        e.setIsolate (true, s.band);
}

std::vector<std::vector<float>> noise (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<std::vector<float>> out (2, std::vector<float> ((size_t) length));
    for (auto& c : out)
        for (auto& s : c)
            s = dist (rng);
    return out;
}

bool allFinite (const std::vector<std::vector<float>>& audio)
{
    for (const auto& c : audio)
        for (float s : c)
            if (! std::isfinite (s))
                return false;
    return true;
}

// Processes silence until the band's matched design has been handed over (drawn from its biquads).
bool waitForMatchedDesign (WeaverEngine& engine, int band)
{
    for (int i = 0; i < 300; ++i)
    {
        std::vector<std::vector<float>> silence (2, std::vector<float> (128, 0.0f));
        run (engine, silence);
        if (engine.readBandSnapshot (band)->bell.matched)
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return false;
}
} // namespace

TEST (EngineNonFiniteInput, BadSamplesEnterAsSilenceAndEveryBandKeepsPlayingItsDesign)
{
    // Before the guards, one NaN left cuts and band passes NaN for good (output: the input),
    // dropped a bell's design and reached the output itself.
    struct Case { Setting setting; double fs; int blockSize; bool matched; };
    const Case cases[] = {
        { { "bell", 53, BandLimits::Bell, 9.0f, 2.0, 0.5f }, 44100.0, 1, false },
        { { "low shelf, 8 stages", 10, BandLimits::LowShelf, 6.0f, BandLimits::kDefaultQ, 1.0f }, 192000.0, 32, false },
        { { "high shelf", 100, BandLimits::HighShelf, -8.0f, 0.7071, 0.4f }, 96000.0, 64, false },
        { { "high cut, resonant", 80, BandLimits::HighCut, 3.0f, 8.0, 0.2f }, 48000.0, 127, false },
        { { "low cut, steep", 25, BandLimits::LowCut, 0.0f, 0.7071, 1.0f }, 192000.0, 512, false },
        { { "notch", 60, BandLimits::Notch, 0.0f, 6.0, 0.3f }, 44100.0, 4096, false },
        { { "band pass", 53, BandLimits::BandPass, 3.0f, 0.6, 0.5f }, 96000.0, 127, false },
        { { "all pass", 70, BandLimits::AllPass, 0.0f, 2.0, 0.0f }, 48000.0, 64, false },
        { { "Modern shelf with dip", 30, BandLimits::LowShelf, 8.0f, 0.7, 0.6f, BandLimits::Modern }, 48000.0, 512, false },
        { { "Console bell", 40, BandLimits::Bell, 6.0f, 1.5, 0.0f, BandLimits::Console }, 48000.0, 512, false },
        { { "side-routed bell", 53, BandLimits::Bell, 9.0f, 2.0, 0.0f, BandLimits::Normal, 1 }, 96000.0, 64, false },
        { { "isolated band", 53, BandLimits::Bell, 0.0f, 4.0, 0.0f, BandLimits::Normal, 0, true }, 48000.0, 32, false },
        { { "matched high bell", 111, BandLimits::Bell, 6.0f, 1.0, 0.0f }, 48000.0, 64, true },
    };

    for (const auto& c : cases)
    {
        const auto& s = c.setting;
        const int length = std::max (3 * c.blockSize, 2048);
        auto dirty = noise (length, 11);
        // NaN, both infinities, and both channels bad at once, spread over several blocks.
        dirty[0][3] = kNaN;
        dirty[1][c.blockSize + 1] = kInf;
        dirty[0][length / 2] = -kInf;
        dirty[0][length / 2 + 1] = dirty[1][length / 2 + 1] = kNaN;
        auto clean = dirty;
        for (auto& ch : clean)
            for (auto& v : ch)
                if (! std::isfinite (v))
                    v = 0.0f;
        const auto input = clean;

        WeaverEngine bad (c.matched, c.matched), fresh (c.matched, c.matched);
        for (auto* e : { &bad, &fresh })
        {
            e->prepare ({ c.fs, (juce::uint32) c.blockSize, 2 });
            apply (*e, s);
            if (c.matched)
            {
                ASSERT_TRUE (waitForMatchedDesign (*e, s.band)) << s.label;
            }
        }

        run (bad, dirty, c.blockSize);
        run (fresh, clean, c.blockSize);
        EXPECT_TRUE (allFinite (dirty)) << s.label;
        EXPECT_TRUE (dirty == clean) << s.label << " at " << c.fs << " Hz, blocks of " << c.blockSize;
        EXPECT_FALSE (clean == input) << s.label << ": the band must really process";
    }
}

TEST (EngineNonFiniteInput, TheScanTellsEveryFloatClassApartWhereverItSits)
{
    // Bit patterns at the edges of the exponent field: the largest finite values, the smallest
    // non-finite ones (infinities, the quietest NaNs), NaN payloads with the sign set, subnormals.
    const std::uint32_t patterns[] = { 0x7f7fffffu, 0xff7fffffu, 0x7f800000u, 0xff800000u, 0x7f800001u,
                                       0xffc00000u, 0x7fffffffu, 0xffffffffu, 0x00000001u, 0x80000000u,
                                       0x00800000u, 0x3f800000u };
    constexpr int kLength = 37;   // vector steps and a remainder
    for (const auto bits : patterns)
        for (const int at : { 0, 5, 16, 31, 36 })
        {
            std::vector<float> data ((size_t) kLength, 0.25f);
            float value;
            std::memcpy (&value, &bits, sizeof (value));
            data[(size_t) at] = value;
            WeaverEngine::silenceNonFinite (data.data(), kLength);

            std::uint32_t after;
            std::memcpy (&after, &data[(size_t) at], sizeof (after));
            EXPECT_EQ (after, std::isfinite (value) ? bits : 0u) << std::hex << bits << " at " << std::dec << at;
            for (int i = 0; i < kLength; ++i)
                EXPECT_TRUE (i == at || data[(size_t) i] == 0.25f) << "sample " << i;
        }
}

TEST (EngineOverflow, OutputBeyondTheFloatRangeGivesTheInputSampleAndProcessingGoesOn)
{
    // Every filter is linear, so the output for A x is A times the output for x. With A a power
    // of two the scaling is exact: each sample is that scaled output, or the input sample where the
    // scaled output does not fit a float. The states must survive the overflow untouched.
    const double amplitude = std::ldexp (1.0, 127); // 1.7e38
    struct Case { Setting setting; double fs; int blockSize; };
    const Case cases[] = {
        { { "bell", 53, BandLimits::Bell, 12.0f, 1.0, 0.3f }, 48000.0, 64 },
        { { "low shelf, 8 stages", 20, BandLimits::LowShelf, 12.0f, 0.7071, 1.0f }, 192000.0, 127 },
        { { "high shelf", 90, BandLimits::HighShelf, 12.0f, 0.7071, 0.3f }, 44100.0, 512 },
        { { "high cut at +12 dB", 80, BandLimits::HighCut, 12.0f, 0.7071, 0.4f }, 96000.0, 32 },
        { { "band pass at +12 dB", 53, BandLimits::BandPass, 12.0f, 2.0, 0.0f }, 44100.0, 1 },
    };

    for (const auto& c : cases)
    {
        const auto& s = c.setting;
        // A unit sine where the band lifts most: a shelf's plateau, the others' centre.
        const double f0 = bandFrequency (s.band);
        const double f = s.type == BandLimits::LowShelf ? f0 / 4.0 : s.type == BandLimits::HighShelf ? 4.0 * f0 : f0;
        const int length = 4096;
        std::vector<std::vector<float>> unit (2, std::vector<float> ((size_t) length));
        for (int n = 0; n < length; ++n)
            unit[0][(size_t) n] = unit[1][(size_t) n] = (float) std::sin (2.0 * kPi * f * n / c.fs);
        auto loud = unit;
        for (auto& ch : loud)
            for (auto& v : ch)
                v = (float) (v * amplitude);
        const auto input = loud;

        WeaverEngine quiet (false, false), big (false, false);
        for (auto* e : { &quiet, &big })
        {
            e->prepare ({ c.fs, (juce::uint32) c.blockSize, 2 });
            apply (*e, s);
        }
        run (quiet, unit, c.blockSize);
        run (big, loud, c.blockSize);

        int overflowed = 0, passed = 0;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t n = 0; n < (size_t) length; ++n)
            {
                const auto scaled = (float) ((double) unit[ch][n] * amplitude);
                if (std::isfinite (scaled))
                {
                    ++passed;
                    ASSERT_EQ (loud[ch][n], scaled) << s.label << ", sample " << n;
                }
                else
                {
                    ++overflowed;
                    ASSERT_EQ (loud[ch][n], input[ch][n]) << s.label << ", sample " << n;
                }
            }
        // Both paths really ran.
        EXPECT_GT (overflowed, 100) << s.label;
        EXPECT_GT (passed, 100) << s.label;
    }
}

TEST (FilterGuards, ANonFiniteOutputClearsThatChannelAndTheFilterStartsAgain)
{
    // Each filter class on its own, fed a NaN on channel 0: that sample passes as it came, channel 0
    // then plays exactly as a fresh filter fed the rest of the signal, and channel 1 never notices.
    const auto poles = [] (double radius, double angle) {
        const double a1 = -2.0 * radius * std::cos (angle), a2 = radius * radius;
        const double g = (1.0 + a1 + a2) / 4.0;
        return BiquadStage::Coefficients { g, 2.0 * g, g, a1, a2 };
    };
    using Run = std::function<void (float*, float*, int)>; // one filter over a stretch of samples

    // Each call of a maker builds a fresh filter.
    const auto cascade = [&]() -> Run {
        auto stages = std::make_shared<std::array<BiquadStage, 3>>();
        (*stages)[0].setCoefficients (poles (0.999, 0.01));
        (*stages)[1].setCoefficients (poles (0.99, 0.2));
        (*stages)[2].setCoefficients (poles (0.9, 1.0));
        return [stages] (float* c0, float* c1, int n) { BiquadStage::processCascade (stages->data(), 3, c0, c1, n); };
    };
    const auto cutChain = [] (float slope) -> Run {
        auto chain = std::make_shared<StateVariableChain>();
        chain->designCut (48000.0, 1000.0, 6.0, 0.0f, slope, true);
        return [chain] (float* c0, float* c1, int n) { chain->processBlock (c0, c1, n); };
    };
    const std::pair<const char*, std::function<Run()>> cases[] = {
        { "biquad cascade", cascade },
        { "cut chain, two sections and resonance", [&] { return cutChain (0.2f); } },
        { "cut chain, eight sections and resonance", [&] { return cutChain (1.0f); } },
    };

    const int length = 1024, bad = 100;
    for (const auto& [label, make] : cases)
    {
        auto audio = noise (length, 5);
        const auto clean = audio;
        audio[0][bad] = kNaN;

        auto filter = make();
        filter (audio[0].data(), audio[1].data(), length);

        std::vector<float> rest (clean[0].begin() + bad + 1, clean[0].end());
        std::vector<float> ignored (rest.size(), 0.0f);
        make() (rest.data(), ignored.data(), (int) rest.size());

        auto other = clean;
        make() (other[0].data(), other[1].data(), length);

        EXPECT_TRUE (std::isnan (audio[0][bad])) << label;
        for (size_t n = bad + 1; n < (size_t) length; ++n)
            ASSERT_EQ (audio[0][n], rest[n - bad - 1]) << label << ", sample " << n;
        EXPECT_EQ (audio[1], other[1]) << label;
    }
}
