// What the modes do to the sound, measured through the built bundle against the words the manual
// and the hover texts use for them.

#include "tests/host/HostAudio.h"
#include "tests/host/HostTestSupport.h"

#include <cmath>

using hosttest::loadBuiltPlugin;

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Amplitude of the f Hz component of channel 0 over [start, start + length), by least squares
// on a sine and a cosine (the window need not hold whole periods).
double toneAmplitude (const juce::AudioBuffer<float>& audio, double f, double rate, int start, int length)
{
    double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
    for (int i = start; i < start + length; ++i)
    {
        const double w = 2.0 * kPi * f * i / rate, s = std::sin (w), c = std::cos (w), x = audio.getSample (0, i);
        ss += s * s, cc += c * c, sc += s * c, xs += x * s, xc += x * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
    return std::hypot (a, b);
}
} // namespace

// Punchy: a boost follows the level with a one-pole envelope (0.1 ms up, 75 ms down), between the
// full boost at a full-scale peak and SUSTAIN's share of it in silence. A 440 Hz tone at 0.9 for
// 300 ms, then 0.1 for 400 ms, then 0.9 again; +9 dB on A4, SUSTAIN 40 %. From the boost on the
// loud tone the bell's full gain G follows (the output is x + (y - x) wet), and with it the boost
// the envelope predicts at each moment after the steps. Every rate, one-sample to 4096-sample
// blocks: the envelope's times are the same whatever the host's blocks.
TEST (ModeSound, PunchyBoostFollowsTheLevelWithinItsAttackAndRelease)
{
    constexpr double gain = 9.0, sustain = 0.4, loud = 0.9, quiet = 0.1, f = 440.0;
    const auto dynamicWet = [&] (double env) { return std::pow (10.0, (gain * ((1.0 - sustain) * env + sustain) - gain) / 20.0); };

    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int block : { 1, 64, 4096 })
        {
            SCOPED_TRACE (std::to_string ((int) rate) + " Hz, blocks of " + std::to_string (block));
            auto plugin = loadBuiltPlugin();
            ASSERT_NE (plugin, nullptr);
            for (const auto& [id, value] : { std::pair { "eqMode", 2.0 }, { "punchySustain", sustain }, { "band53", gain }, { "bandQ53", 1.0 } })
                ASSERT_TRUE (plugin->setParameter (id, value).wasOk()) << id;
            ASSERT_TRUE (plugin->prepareToRender (rate, block, 1).wasOk());
            const int latency = plugin->reportedLatency();

            const auto at = [rate] (double seconds) { return (int) std::lround (seconds * rate); };
            const int fall = at (0.3), rise = at (0.7), total = at (0.9) + latency;
            juce::AudioBuffer<float> audio (1, total);
            for (int i = 0; i < total; ++i)
                audio.setSample (0, i, (float) ((i < fall || i >= rise ? loud : quiet) * std::sin (2.0 * kPi * f * i / rate)));
            const auto input = audio;
            hostaudio::processInBlocks (*plugin, audio, { block });

            // Boost in dB over 10 ms centred `seconds` after `from`.
            const auto boostDb = [&] (int from, double seconds)
            {
                const int start = from + at (seconds - 0.005), length = at (0.01);
                juce::AudioBuffer<float> out (audio.getArrayOfWritePointers(), 1, latency, total - latency);
                return 20.0 * std::log10 (toneAmplitude (out, f, rate, start, length) / toneAmplitude (input, f, rate, start, length));
            };
            const double loudBoost = boostDb (0, 0.25);
            const double G = 1.0 + (std::pow (10.0, loudBoost / 20.0) - 1.0) / dynamicWet (loud);
            const auto predicted = [&] (double env) { return 20.0 * std::log10 (1.0 + (G - 1.0) * dynamicWet (env)); };

            for (const double t : { 0.02, 0.075, 0.15, 0.3 })
                EXPECT_NEAR (boostDb (fall, t), predicted (quiet + (loud - quiet) * std::exp (-t / 0.075)), 0.3) << t * 1000 << " ms after the fall";
            EXPECT_NEAR (boostDb (rise, 0.015), loudBoost, 0.3) << "15 ms after the rise";
            // The words' range: the quiet tone keeps well under the loud one's boost.
            EXPECT_GT (loudBoost - boostDb (fall, 0.35), 2.0);
        }
}
