// The resonance finder on made signals whose answer is known: steady sines standing 10 dB over
// the noise in their semitone are found, and only they; noises of any tilt, a sweep and silence
// ring nowhere; rounding products of a sine and tones far under the loudest band or under the
// floor ring nowhere either; a resonance excited by bursts is found by its ringing.

#include "analysis/ResonanceFinder.h"
#include "analysis/SemitoneAnalyser.h"
#include "tests/analysis/AnalysisTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

std::vector<int> found (const std::vector<float>& x, double window = 0.0)
{
    ResonanceFinder finder (kRate, window);
    finder.push (x.data(), nullptr, (int) x.size());
    std::vector<int> bands;
    for (const auto& c : finder.candidates())
        bands.push_back (c.band);
    std::sort (bands.begin(), bands.end());
    return bands;
}

// Pink noise at `rms` from 10 Hz to Nyquist holds rms^2 ln(2^(1/12)) / ln(fN / 10) per semitone.
double pinkPowerPerSemitone (double rms)
{
    return rms * rms * std::log (std::pow (2.0, 1.0 / 12.0)) / std::log (0.5 * kRate / 10.0);
}

void addSine (std::vector<float>& x, double hz, double power)
{
    const double a = std::sqrt (2.0 * power);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += (float) (a * std::sin (2.0 * kPi * hz * (double) i / kRate));
}

double fromDb (double db)
{
    return std::pow (10.0, db / 10.0);
}

// Rounded to `bits` as a fixed-point file holds it, optionally with TPDF dither of +-1 LSB.
std::vector<float> quantised (std::vector<float> x, int bits, bool dither)
{
    const double steps = std::ldexp (1.0, bits - 1);
    std::mt19937 random (11);
    std::uniform_real_distribution<double> u (0.0, 1.0);
    for (auto& s : x)
        s = (float) (std::round (s * steps + (dither ? u (random) - u (random) : 0.0)) / steps);
    return x;
}
} // namespace

TEST (ResonanceFinder, MadeSignalsGiveTheBandsTheyHold)
{
    const double rms = 0.05;
    const auto noise = [&] (double exponent) { return AnalysisTestSignals::colouredNoise (kRate, 19, 1, rms, exponent, 3); };
    const double tenDbOver = 10.0 * pinkPowerPerSemitone (rms);

    auto twoSines = noise (1.0);
    addSine (twoSines, 440.0, tenDbOver);
    addSine (twoSines, 1318.51, tenDbOver);

    auto offCentre = noise (1.0);
    addSine (offCentre, 440.0 * std::pow (2.0, 0.25 / 12.0), tenDbOver);

    // A sweep over the whole range stays in no band for long.
    auto sweep = noise (1.0);
    double phase = 0.0;
    for (size_t i = 0; i < sweep.size(); ++i)
    {
        const double f = 30.0 * std::pow (15000.0 / 30.0, (double) i / (double) sweep.size());
        phase += 2.0 * kPi * f / kRate;
        sweep[i] += (float) (std::sqrt (2.0 * tenDbOver * 4.0) * std::sin (phase));
    }

    const struct
    {
        const char* name;
        std::vector<float> signal;
        std::vector<int> bands;
    } cases[] = {
        { "pink noise, sines at 440 Hz and 1.32 kHz", twoSines, { 53, 72 } },
        { "a sine a quarter semitone above A4", offCentre, { 53 } },
        { "white noise", noise (0.0), {} },
        { "pink noise", noise (1.0), {} },
        { "brown noise", noise (2.0), {} },
        { "pink noise tilted by 3 dB/oct", noise (1.5), {} },
        { "a sweep over pink noise", sweep, {} },
        { "silence", std::vector<float> (96000, 0.0f), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (found (c.signal), c.bands) << c.name;
}

// Levels here are mean-square power in dBFS. A 440 Hz sine at -9 dB rounded to 16 bits leaves
// products of the rounding 100 dB and more under it, standing well out of their empty
// neighbourhoods; none of them rings. A resonance 50 dB under the loudest band and 10 dB over the
// floor still does.
TEST (ResonanceFinder, BandsFarUnderTheLoudestOrUnderTheFloorNeverRing)
{
    const auto a4 = [] (double powerDb) {
        std::vector<float> x ((size_t) (5.0 * kRate), 0.0f);
        addSine (x, 440.0, fromDb (powerDb));
        return x;
    };
    // A4 at `loudDb`, E6 at `quietDb` standing 10 dB over pink noise in its semitone.
    const auto a4AndE6 = [] (double loudDb, double quietDb) {
        const double noiseRms = std::sqrt (fromDb (quietDb - 10.0) / pinkPowerPerSemitone (1.0));
        auto x = AnalysisTestSignals::pinkNoise (kRate, 19, 1, noiseRms, 3);
        addSine (x, 440.0, fromDb (loudDb));
        addSine (x, 1318.51, fromDb (quietDb));
        return x;
    };

    const struct
    {
        const char* name;
        std::vector<float> signal;
        std::vector<int> bands;
    } cases[] = {
        { "A4 at -9 dB, 16 bits", quantised (a4 (-9.0), 16, false), { 53 } },
        { "A4 at -9 dB, 16 bits with TPDF dither", quantised (a4 (-9.0), 16, true), { 53 } },
        { "A4 at -43 dB, 16 bits", quantised (a4 (-43.0), 16, false), { 53 } },
        { "A4 at -9 dB, 24 bits", quantised (a4 (-9.0), 24, false), { 53 } },
        { "E6 at -90 dB, 50 dB under A4", a4AndE6 (-40.0, -90.0), { 53, 72 } },
        { "E6 65 dB under A4", a4AndE6 (-9.0, -74.0), { 53 } },
        { "E6 at -105 dB, 55 dB under A4", a4AndE6 (-50.0, -105.0), { 53 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (found (c.signal), c.bands) << c.name;
}

// Bursts of noise through a ringing resonance at E5 (659 Hz): between the bursts the band rings on
// while its neighbours fall silent.
TEST (ResonanceFinder, ARingingResonanceIsFoundAfterItsBursts)
{
    std::vector<float> x ((size_t) (8.0 * kRate), 0.0f);
    std::mt19937 random (5);
    std::normal_distribution<float> n (0.0f, 0.1f);
    const double f0 = 659.26, r = std::exp (-kPi * f0 / 8.0 / kRate); // a pole pair of Q 8
    double y1 = 0.0, y2 = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const bool burst = (i % (size_t) (0.4 * kRate)) < (size_t) (0.03 * kRate);
        const double in = burst ? n (random) : 0.0;
        const double y = in * 0.05 + 2.0 * r * std::cos (2.0 * kPi * f0 / kRate) * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        x[i] = (float) (in + y);
    }
    EXPECT_EQ (found (x), std::vector<int> { 60 });

    // Live, over the last 3 s, the same.
    ResonanceFinder live (kRate);
    live.push (x.data(), nullptr, (int) x.size());
    ASSERT_FALSE (live.candidates().empty());
    EXPECT_EQ (live.candidates().front().band, 60);
    EXPECT_LE (live.ticksCounted(), 30);
}
