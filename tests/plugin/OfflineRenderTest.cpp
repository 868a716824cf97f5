// Offline renders as a host's export makes them: the output is a pure function of the input, the
// settings and the automation, whatever the rate, the block size and the design thread's timing;
// and the tail the processor reports covers what its bands really ring for.

#include <gtest/gtest.h>

#include "plugin/LucentWeaverProcessor.h"
#include "tests/plugin/ProcessorTestUtils.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int kHighBell = 113; // about 14 kHz: a matched design at every rate from 44.1 to 192 kHz

std::unique_ptr<LucentWeaverProcessor> makeProcessor (double rate, int block, bool offline)
{
    auto p = std::make_unique<LucentWeaverProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    p->setBusesLayout (layout);
    p->setNonRealtime (offline);
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

void set (LucentWeaverProcessor& p, const juce::String& id, float realValue)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (realValue));
}

// The high bell's automation: a new gain and Q every 40 ms of the first 0.2 s, as a host plays
// it between blocks. Each move ramps, settles and gets its matched design within the hold.
constexpr double kAutomationStep = 0.04, kAutomationEnd = 0.2;

void automate (LucentWeaverProcessor& p, int step)
{
    const float gains[] = { 6.0f, -4.0f, 9.0f, -8.0f, 3.0f };
    const float qs[] = { 1.5f, 0.8f, 3.2f, 2.0f, 5.0f };
    set (p, LucentWeaverProcessor::getBandParamID (kHighBell), gains[step % 5]);
    set (p, LucentWeaverProcessor::getBandQParamID (kHighBell), qs[step % 5]);
}

void startSettings (LucentWeaverProcessor& p)
{
    set (p, LucentWeaverProcessor::getBandParamID (kHighBell), 6.0f);
    set (p, LucentWeaverProcessor::getBandQParamID (kHighBell), 1.5f);
    set (p, LucentWeaverProcessor::getBandParamID (100), 2.5f);
}

// Renders `seconds` of seeded noise through the processor in blocks, with the automation moving
// at the first block boundary past each of its points.
std::vector<float> render (LucentWeaverProcessor& p, double rate, int block, double seconds)
{
    const int total = (int) (seconds * rate);
    std::vector<float> out;
    out.reserve ((size_t) total * 2);
    juce::Random noise (1234);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int step = 0;

    for (int start = 0; start < total; start += block)
    {
        const int n = std::min (block, total - start);
        if (step * kAutomationStep < kAutomationEnd && start >= step * kAutomationStep * rate)
            automate (p, step++);

        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                view.setSample (ch, i, 0.25f * (noise.nextFloat() * 2.0f - 1.0f));
        p.processBlock (view, midi);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                out.push_back (view.getSample (ch, i));
    }
    return out;
}

bool identical (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

TEST (OfflineRender, ThreeRendersAreBitIdenticalAtEveryRateAndBlockSize)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int block : { 1, 64, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (block));
            std::vector<float> first;

            for (int run = 0; run < 3; ++run)
            {
                auto p = makeProcessor (rate, block, true);
                startSettings (*p);
                p->prepareToPlay (rate, block); // as a host prepares an export after setting it up
                const auto out = render (*p, rate, block, 0.3);
                // The last move has settled into its matched design.
                EXPECT_TRUE (p->audioEngine.isBandMatched (kHighBell));

                if (run == 0)
                    first = out;
                else
                    EXPECT_TRUE (identical (first, out)) << "run " << run;
            }
        }
}

// A DAW exports (offline), plays (real time, with the automation moving the band), then exports
// again from the same settings: the second export is the first, to the bit.
TEST (OfflineRender, SwitchingToRealTimeAndBackGivesTheSameExport)
{
    const double rate = 48000.0;
    const int block = 256;
    auto p = makeProcessor (rate, block, true);

    const auto exportOnce = [&]
    {
        p->setNonRealtime (true);
        startSettings (*p);
        p->prepareToPlay (rate, block);
        return render (*p, rate, block, 0.3);
    };

    const auto first = exportOnce();

    p->releaseResources();
    p->setNonRealtime (false);
    p->prepareToPlay (rate, block);
    EXPECT_FALSE (p->audioEngine.hasSynchronousDesigns());
    render (*p, rate, block, 0.3);

    // Also when the host flips the flag while playing, without preparing again.
    p->setNonRealtime (true);
    render (*p, rate, block, 0.05);
    EXPECT_TRUE (p->audioEngine.hasSynchronousDesigns());
    p->setNonRealtime (false);
    render (*p, rate, block, 0.05);
    EXPECT_FALSE (p->audioEngine.hasSynchronousDesigns());

    p->releaseResources();
    EXPECT_TRUE (identical (first, exportOnce()));
}

// The reported tail covers the longest ring of the bands to -100 dB, measured on an impulse
// through the processor; a flat processor in Normal mode has none.
TEST (OfflineRender, ReportedTailCoversTheMeasuredRing)
{
    const struct
    {
        const char* what;
        int band;
        float gain;
        float q;
        int type;
        double atLeast;
    } cases[] = {
        { "flat", -1, 0.0f, 0.0f, 0, 0.0 },
        { "Q 20 bell at 20.6 Hz", 0, 12.0f, 20.0f, 0, 1.5 },
        { "low cut at 41 Hz", 12, 0.0f, 0.707f, 4, 0.0 },
    };

    for (const double rate : { 44100.0, 96000.0 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (rate) + " Hz");
            const int block = 512;
            auto p = makeProcessor (rate, block, true);
            if (c.band >= 0)
            {
                set (*p, LucentWeaverProcessor::getBandTypeParamID (c.band), (float) c.type);
                set (*p, LucentWeaverProcessor::getBandQParamID (c.band), c.q);
                set (*p, LucentWeaverProcessor::getBandParamID (c.band), c.gain);
            }
            p->prepareToPlay (rate, block);

            // An impulse, then silence until well past any ring: the last sample above -100 dB
            // (past the delay) is the measured ring.
            const int latency = p->getLatencySamples();
            const auto ir = stereoImpulseResponse (*p, (int) (6.0 * rate), block);
            int lastLoud = -1;
            for (int i = 0; i < (int) ir.size(); ++i)
                if (std::abs (ir[(size_t) i]) > 1.0e-5f)
                    lastLoud = i;

            const double measured = std::max (0, lastLoud - latency) / rate;
            const double reported = p->getTailLengthSeconds();
            EXPECT_GE (reported, measured);
            EXPECT_GE (reported, c.atLeast);
            EXPECT_LE (reported, 1.5 * measured + 0.05) << "measured " << measured;
        }
}
