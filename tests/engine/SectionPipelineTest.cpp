// The section pipeline against the band-by-band loop: the kernel on its own against a direct
// transposed-direct-form loop, and whole engines, one forced to each kernel and one to the plain
// path, on tables of settings. Kernels this processor cannot run are skipped (and named).

#include "engine/SectionPipeline.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using Kernel = SectionPipeline::Kernel;
using Lanes = PipelineSection::Lanes;

// Pairs each kernel with the name printed when available() has to skip it; the names serve only
// that note.
const std::pair<Kernel, const char*> kKernels[] = {
    { Kernel::Sse2, "two lanes" }, { Kernel::Avx2, "four lanes" }, { Kernel::Avx512, "eight lanes" }
};

// Forces a kernel for the life of a test and always hands the choice back.
class PipelineKernels : public ::testing::Test
{
protected:
    // Hands the kernel choice back after every test, including one cut short by a failed ASSERT,
    // so a kernel forced in one test cannot carry into the next.
    void TearDown() override { SectionPipeline::unforce(); }

    // Keeps the kernels in table order, leaving out those isAvailable rejects. The list may be
    // empty, and then each test loops zero times and passes with only the notes printed.
    static std::vector<Kernel> available()
    {
        std::vector<Kernel> list;
        for (const auto& [kernel, name] : kKernels)
        {
            if (SectionPipeline::isAvailable (kernel))
                list.push_back (kernel);
            else
                // Not "[  SKIPPED ]": CTest would report the whole test skipped, though the other kernels ran.
                std::printf ("[  NOTE    ] %s kernel not available on this processor or build: not tested\n", name);
        }
        return list;
    }
};

// A tolerance of 1e-12 of the larger magnitude is far below the spacing of floats, so in practice
// only equal values pass. For example, 1.0f and the next float up differ by about 1.19e-7, which
// fails; two zeros pass because 0 <= 0.
bool closeEnough (float a, float b)
{
    const double scale = std::max (std::abs ((double) a), std::abs ((double) b));
    return std::abs ((double) a - (double) b) <= 1e-12 * scale;
}

// A stable section: poles at radius r and angle w, zeros anywhere.
PipelineSection randomSection (std::mt19937& rng)
{
    // The fields go in the order b0, b1, b2, a1, a2, then the two state pointers and bandEnd.
    // Setting a1 = -2r cos w and a2 = r² places a conjugate pole pair at radius r, in [0.5,
    // 0.999), inside the unit circle. The angle w stays below pi.
    std::uniform_real_distribution<double> u (0.0, 1.0);
    const double r = 0.5 + 0.499 * u (rng), w = 3.1 * u (rng);
    return { 0.5 + u (rng), 2.0 * u (rng) - 1.0, u (rng) - 0.5, -2.0 * r * std::cos (w), r * r, nullptr, nullptr, false };
}

// The band-by-band loop written out: each band in turn over the block, narrowed to float.
void referenceRun (std::vector<PipelineSection>& list, std::vector<Lanes>& s1, std::vector<Lanes>& s2,
                   std::vector<float>& c0, std::vector<float>& c1)
{
    // Runs each band over the whole block before moving to the next band. Sections inside a band
    // chain in double, and only the band's output is narrowed to float and written back. The next
    // band therefore reads the rounded floats, as the band loops do.
    size_t first = 0;
    while (first < list.size())
    {
        size_t last = first;
        // Relies on each band ending with bandEnd set, the last section included; otherwise the
        // scan runs past the list.
        while (! list[last].bandEnd)
            ++last;
        for (size_t i = 0; i < c0.size(); ++i)
        {
            Lanes x { c0[i], c1[i] };
            for (size_t k = first; k <= last; ++k)
            {
                const auto& c = list[k];
                Lanes y;
                for (int lane = 0; lane < 2; ++lane)
                {
                    // Fused multiply-adds wherever the processor's band loops use them.
                    double& a = s1[k][lane];
                    double& b = s2[k][lane];
                    const double in = x[lane];
                    // Transposed direct form II: y = b0·x + s1, s1 = b1·x + s2 − a1·y, s2 = b2·x −
                    // a2·y. The fma nesting and the order of the terms must match the band loops
                    // rounding for rounding, since the test demands bit-equal results.
                    if (fusedArithmetic())
                    {
                        y[lane] = std::fma (c.b0, in, a);
                        a = std::fma (-c.a1, y[lane], std::fma (c.b1, in, b));
                        b = std::fma (-c.a2, y[lane], c.b2 * in);
                    }
                    else
                    {
                        y[lane] = c.b0 * in + a;
                        a = (c.b1 * in + b) - c.a1 * y[lane];
                        b = c.b2 * in - c.a2 * y[lane];
                    }
                }
                // The double value goes on to the next section unrounded; rounding happens only
                // after the band's last section.
                x = y;
            }
            c0[i] = (float) x[0];
            c1[i] = (float) x[1];
        }
        first = last + 1;
    }
}
} // namespace

// For each available kernel and case, a random cascade with random states runs once through the
// reference and once through the pipeline. Every output sample and every section's two states must
// be exactly equal.
TEST_F (PipelineKernels, EveryKernelGivesTheBandLoopsSamplesAndStates)
{
    // Band lengths cross vector and chunk edges; blocks shorter than the pipeline and of one sample.
    struct Case { std::vector<int> bands; int n; };
    // Each case gives the section count of each band and the block length. For example, { 7, 12,
    // 5, 3, 9 } with n 5 is 36 sections run over a block of 5 samples.
    const Case cases[] = {
        { { 1 }, 128 }, { { 2, 1, 3 }, 128 }, { { 10, 10, 10, 10 }, 128 }, { { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, 77 },
        { { 7, 12, 5, 3, 9 }, 5 }, { { 4, 4, 4 }, 1 }, { { 10, 10, 10, 10, 10, 10 }, 512 },
        // Lists of many chunks, run continuously where the block is long enough: block lengths
        // at and around the chunk lengths, lists that fill their last chunk or spill one section.
        { std::vector<int> (121, 5), 128 }, { { 20, 20, 1 }, 20 }, { { 16, 16, 1 }, 16 }, { { 12, 12, 12 }, 12 },
        { { 8, 8, 1 }, 19 }, { { 3, 9, 4, 24 }, 21 }, { std::vector<int> (40, 1), 17 }, { { 6, 6, 6, 6, 6, 6, 6, 6 }, 64 },
        { { 20, 20 }, 20 },
    };

    for (const auto kernel : available())
        for (const auto& c : cases)
        {
            // The generator is reseeded per case, so every kernel sees the same sections, states
            // and signal.
            std::mt19937 rng (7);
            std::vector<PipelineSection> list;
            for (int count : c.bands)
                for (int k = 0; k < count; ++k)
                {
                    list.push_back (randomSection (rng));
                    list.back().bandEnd = k == count - 1;
                }
            const size_t total = list.size();
            std::uniform_real_distribution<float> u (-0.5f, 0.5f);
            std::vector<Lanes> s1 (total), s2 (total);
            for (size_t k = 0; k < total; ++k)
                s1[k] = Lanes { u (rng), u (rng) }, s2[k] = Lanes { u (rng), u (rng) };
            std::vector<float> c0 ((size_t) c.n), c1 ((size_t) c.n);
            for (int i = 0; i < c.n; ++i)
                c0[(size_t) i] = u (rng), c1[(size_t) i] = u (rng);

            // The copies are taken before either run, so the reference and the pipeline start from
            // identical states and samples.
            auto refS1 = s1, refS2 = s2;
            auto ref0 = c0, ref1 = c1;
            referenceRun (list, refS1, refS2, ref0, ref1);

            SectionPipeline pipeline;
            // 512 is the longest block among the cases.
            pipeline.prepare (512);
            size_t first = 0;
            for (size_t b = 0; b < c.bands.size(); ++b)
            {
                // State pointers are set only now, after s1 and s2 have their final size, so they
                // point into storage that no longer moves.
                for (size_t k = first; k < first + (size_t) c.bands[b]; ++k)
                    list[k].s1 = &s1[k], list[k].s2 = &s2[k];
                // Each band is handed over as its index plus a pointer into the list and its
                // section count.
                ASSERT_TRUE (pipeline.addBand ((int) b, list.data() + first, c.bands[b]));
                first += (size_t) c.bands[b];
            }
            // All signals here are small, so run must report success.
            ASSERT_TRUE (pipeline.run (c0.data(), c1.data(), c.n, kernel));

            const std::string where = "kernel " + std::to_string ((int) kernel) + ", " + std::to_string (total) + " sections, n " + std::to_string (c.n);
            EXPECT_EQ (c0, ref0) << where;
            EXPECT_EQ (c1, ref1) << where;
            for (size_t k = 0; k < total; ++k)
                for (int lane = 0; lane < 2; ++lane)
                {
                    ASSERT_EQ (s1[k][lane], refS1[k][lane]) << where << ", section " << k;
                    ASSERT_EQ (s2[k][lane], refS2[k][lane]) << where << ", section " << k;
                }
        }
}

// The 1e30 section lifts the 1e10 sample at index 40 to about 1e40, beyond the float maximum of
// about 3.4e38. When the 1e-30 section sits in a later band, that band's output overflows and the
// run must fail. When it sits in the same band, the product returns to about 1e10 before
// narrowing, and the run must succeed. Example: "middle band" { 1, 1, 1 } puts up and down in
// bands 1 and 2, so it fails.
TEST_F (PipelineKernels, OnlyABandOutputLeavingTheFloatRangeSendsTheBandsBackToTheirOwnLoops)
{
    // Gains of 1e30 and 1e-30 on a large sample: a band output beyond the float range must fail
    // the run and change nothing, wherever its band sits (first chunk or a later one); a value
    // beyond it inside a band, whose output is back in range, is the band loop's too and must not.
    struct Case { const char* name; std::vector<int> bands; int up, down; bool fails; };
    const Case cases[] = {
        { "middle band", { 1, 1, 1 }, 1, 2, true },
        { "band in a later chunk", std::vector<int> (45, 1), 30, 31, true },
        { "inside one band", { 1, 1, 2, 1, 3, 1 }, 2, 3, false },
        { "inside a band across chunks", { 10, 25, 10 }, 12, 33, false },
        // Lists long enough to run as one continuous pipeline.
        { "band in a later chunk of a long list", std::vector<int> (100, 1), 25, 26, true },
        { "inside a band across chunks of a long list", { 10, 50, 40 }, 15, 55, false },
    };

    for (const auto kernel : available())
        for (const auto& c : cases)
        {
            std::vector<PipelineSection> list;
            for (int count : c.bands)
                for (int k = 0; k < count; ++k)
                    list.push_back ({ 0.5, 0.1, 0.0, -0.5, 0.0, nullptr, nullptr, k == count - 1 });
            // The section's own bandEnd is kept, so the band layout does not change.
            list[(size_t) c.up] = { 1e30, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr, list[(size_t) c.up].bandEnd };
            list[(size_t) c.down] = { 1e-30, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr, list[(size_t) c.down].bandEnd };
            const size_t total = list.size();
            // Nonzero starting states mean any state written by a failed run would differ from the
            // untouched copies.
            std::vector<Lanes> s1 (total, Lanes { 0.25, -0.25 }), s2 (total, Lanes { 0.125, 0.5 });

            SectionPipeline pipeline;
            pipeline.prepare (64);
            size_t first = 0;
            for (size_t b = 0; b < c.bands.size(); ++b)
            {
                for (size_t k = first; k < first + (size_t) c.bands[b]; ++k)
                    list[k].s1 = &s1[k], list[k].s2 = &s2[k];
                pipeline.addBand ((int) b, list.data() + first, c.bands[b]);
                first += (size_t) c.bands[b];
            }

            std::vector<float> c0 (64, 0.001f), c1 (64, 0.001f);
            c1[40] = 1.0e10f;
            auto refS1 = s1, refS2 = s2;
            auto ref0 = c0, ref1 = c1;
            // When a case fails, the reference copies stay as the inputs. The checks below then
            // require that run leave every sample and state untouched.
            if (! c.fails)
                referenceRun (list, refS1, refS2, ref0, ref1);

            const std::string where = std::string (c.name) + ", kernel " + std::to_string ((int) kernel);
            EXPECT_EQ (pipeline.run (c0.data(), c1.data(), 64, kernel), ! c.fails) << where;
            EXPECT_EQ (c0, ref0) << where;
            EXPECT_EQ (c1, ref1) << where;
            for (size_t k = 0; k < total; ++k)
                for (int lane = 0; lane < 2; ++lane)
                {
                    ASSERT_EQ (s1[k][lane], refS1[k][lane]) << where << ", section " << k;
                    ASSERT_EQ (s2[k][lane], refS2[k][lane]) << where << ", section " << k;
                }
        }
}

//==============================================================================
namespace
{
// The setup runs once per engine. The automate hook runs before each block on both engines. level
// is the noise's standard deviation, or the sine's amplitude when tone is above zero.
struct EngineCase
{
    const char* name;
    int channels;
    std::function<void (WeaverEngine&)> setup;
    std::function<void (WeaverEngine&, int block)> automate;   // between blocks, may be null
    float level;
    double tone = 0.0;   // Hz; a sine of the given level instead of noise
};

// Gains alternate with b / step: with step 2 from band 4, band 4 (4/2 = 2) gets +6 dB and band 6
// (3) gets -6 dB.
void bells (WeaverEngine& e, int from, int to, int step, float slope)
{
    for (int b = from; b <= to; b += step)
    {
        e.setBandSlope (b, slope);
        e.setBandGain (b, ((b / step) % 2) ? -6.0f : 6.0f);
    }
}

// The sine sits at 48 kHz and is identical on every channel. The noise generator continues from
// channel to channel, so noise channels differ. The impulse at sample 100 requires a length above
// 100.
std::vector<std::vector<float>> testSignal (int channels, int length, float level, double tone)
{
    if (tone > 0.0)
    {
        std::vector<float> sine ((size_t) length);
        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = level * (float) std::sin (2.0 * enginetest::kPi * tone * (double) i / 48000.0);
        return std::vector<std::vector<float>> ((size_t) channels, sine);
    }

    std::mt19937 rng (3);
    std::normal_distribution<float> g (0.0f, level);
    std::vector<std::vector<float>> audio ((size_t) channels, std::vector<float> ((size_t) length));
    for (auto& ch : audio)
    {
        for (auto& s : ch)
            s = g (rng);
        ch[100] = 4.0f * level;   // an impulse inside the noise
    }
    return audio;
}
} // namespace

// Two engines get the same settings and the same blocks; one is forced to the plain path and one
// to the kernel. Every sample must agree within closeEnough.
TEST_F (PipelineKernels, EnginesMatchThePlainPathOnTablesOfSettings)
{
    const EngineCase cases[] = {
        { "32 bells of orders 1, 2 and 4", 2, [] (WeaverEngine& e) {
              bells (e, 4, 80, 2, 0.0f);
              // These loops overwrite the slopes of some bells set just above. Bands 20, 32, 44,
              // 56, 68 and 80 are hit by both loops and end at 0.34, since the second loop runs
              // last.
              for (int b = 6; b <= 80; b += 6) e.setBandSlope (b, 0.12f);
              for (int b = 8; b <= 80; b += 12) e.setBandSlope (b, 0.34f); }, nullptr, 0.1f },
        { "121 tenth-order bells, mono", 1, [] (WeaverEngine& e) { bells (e, 0, 120, 1, 1.0f); }, nullptr, 0.1f },
        { "bells, shelves, all pass and cuts in series", 2, [] (WeaverEngine& e) {
              bells (e, 10, 100, 9, 0.5f);
              e.setBandFilterType (5, BandLimits::LowShelf); e.setBandGain (5, 5.0f); e.setBandSlope (5, 1.0f);
              e.setBandFilterType (30, BandLimits::LowCut); e.setBandSlope (30, 0.3f);
              e.setBandFilterType (47, BandLimits::AllPass); e.setBandSlope (47, 0.6f);
              e.setBandFilterType (60, BandLimits::Notch);
              e.setBandFilterType (75, BandLimits::BandPass);
              e.setBandFilterType (112, BandLimits::HighShelf); e.setBandGain (112, -7.0f); }, nullptr, 0.1f },
        { "Modern shelves with their dip", 2, [] (WeaverEngine& e) {
              e.setEqMode (BandLimits::Modern);
              bells (e, 20, 90, 7, 0.2f);
              e.setBandFilterType (15, BandLimits::LowShelf); e.setBandGain (15, 8.0f);
              e.setBandFilterType (100, BandLimits::HighShelf); e.setBandGain (100, -8.0f); }, nullptr, 0.1f },
        { "crossfades: slopes and Q move every block", 2, [] (WeaverEngine& e) { bells (e, 4, 80, 4, 0.3f); },
          [] (WeaverEngine& e, int block) {
              // Q moves between 1.0 and 2.2 with (block + b) % 5; for example, block 0 and band 4
              // give 1.0 + 0.3·4 = 2.2. Band 12's slope changes every third block.
              for (int b = 4; b <= 80; b += 8) e.setBandQ (b, 1.0 + 0.3 * ((block + b) % 5));
              if (block % 3 == 0) e.setBandSlope (12, 0.1f * (float) (block % 10)); }, 0.1f },
        { "mid/side routing", 2, [] (WeaverEngine& e) {
              bells (e, 4, 80, 3, 0.2f);
              e.exchangeBandChannel (22, 1); e.exchangeBandChannel (49, 2); e.exchangeBandChannel (61, 1); }, nullptr, 0.1f },
        { "isolate", 2, [] (WeaverEngine& e) { bells (e, 4, 80, 3, 0.2f); e.setIsolate (true, 40); }, nullptr, 0.1f },
        { "Punchy on a loud signal", 2, [] (WeaverEngine& e) {
              e.setEqMode (BandLimits::Punchy); bells (e, 4, 80, 3, 0.2f); }, nullptr, 0.5f },
        { "Console drive after the bands", 2, [] (WeaverEngine& e) {
              e.setEqMode (BandLimits::Console); bells (e, 30, 90, 5, 0.4f); }, nullptr, 0.1f },
        { "band outputs beyond the float range near the peaks of a loud tone", 2, [] (WeaverEngine& e) {
              // At a level of 1.5e38, any boost beyond about 2.3 times exceeds the float maximum.
              // This drives band outputs out of range near the tone's peaks while the plain path
              // serves as the reference.
              for (int b = 40; b < 80; b += 2) { e.setBandGain (b, 12.0f); e.setBandQ (b, 0.5); } }, nullptr, 1.5e38f, 500.0 },
    };

    // 3000 samples in blocks of 37 make 81 full blocks and a final block of 3 samples; blocks of
    // 128 end with one of 56.
    const int blockSizes[] = { 128, 37 };
    for (const auto kernel : available())
        for (const auto& c : cases)
            for (const int blockSize : blockSizes)
            {
                auto plain = enginetest::makeEngine (48000.0, c.channels);
                auto piped = enginetest::makeEngine (48000.0, c.channels);
                for (auto* e : { plain.get(), piped.get() })
                {
                    c.setup (*e);
                    // Both engines get the same update calls in the same order, so their
                    // coefficients start identical.
                    e->updateTransformerFilter();
                    e->updateGlobalSaturation();
                    for (int b = 0; b < WeaverEngine::kNumBands; ++b)
                        e->updateFilterCoefficients (b, false);
                }

                auto a = testSignal (c.channels, 3000, c.level, c.tone);
                auto b = a;
                int block = 0;
                for (int start = 0; start < 3000; start += blockSize, ++block)
                {
                    const int n = std::min (blockSize, 3000 - start);
                    if (c.automate)
                    {
                        c.automate (*plain, block);
                        c.automate (*piped, block);
                    }
                    for (auto [engine, audio, k] : { std::tuple { plain.get(), &a, Kernel::Plain }, std::tuple { piped.get(), &b, kernel } })
                    {
                        // The forced kernel is process-wide, so it is set before each engine's
                        // process call rather than once per test.
                        ASSERT_TRUE (SectionPipeline::force (k));
                        std::vector<float*> pointers;
                        for (auto& ch : *audio)
                            pointers.push_back (ch.data() + start);
                        // The block views the channel vectors at the offset start, so processing
                        // happens in place on a and b.
                        juce::dsp::AudioBlock<float> sub (pointers.data(), pointers.size(), (size_t) n);
                        engine->process (sub);
                    }
                }

                for (int ch = 0; ch < c.channels; ++ch)
                    for (size_t i = 0; i < a[(size_t) ch].size(); ++i)
                        ASSERT_TRUE (closeEnough (a[(size_t) ch][i], b[(size_t) ch][i]))
                            << c.name << ", kernel " << (int) kernel << ", block " << blockSize << ", channel " << ch
                            << ", sample " << i << ": " << a[(size_t) ch][i] << " vs " << b[(size_t) ch][i];
            }
}
