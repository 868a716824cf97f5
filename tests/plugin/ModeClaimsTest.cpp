// What the manual and the hover texts say about each EQ mode, its flavours and its controls,
// measured through the processor: sines and impulses in, amplitudes by a DFT of the output. The
// figures the words quote are the ones checked here.

#include <gtest/gtest.h>

#include "tests/plugin/ProcessorTestUtils.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kPi = 3.14159265358979323846;

enum Mode { Normal, Console, Punchy, Modern, MasterClean, MasterTube };
enum Flavour { British, American, Air };
enum Type { Bell = 0, LowShelf = 1, HighShelf = 2 };

// An impulse this small keeps the saturation curves on their linear part.
constexpr double kImpulse = 0.01;
constexpr int kImpulseLength = 1 << 16;

double bandHz (int band) { return 440.0 * std::pow (2.0, (band - 53) / 12.0); }
double toDb (double magnitude) { return 20.0 * std::log10 (magnitude); }

struct BandSetting
{
    int band;
    float gain;
    float q;
    int type = Bell;
};

// A processor in one mode with some bands set, rendering as a host's export does (so the designs
// a live session hands to the design thread are in place before anything is measured), settled
// past the parameter ramps and the mode switch's dip.
struct Rig
{
    Rig (int mode, int flavour, std::initializer_list<BandSetting> bands = {}, float dip = 0.0f, int block = kBlock)
        : p (2, kRate, block), blockSize (block)
    {
        p.processor->setNonRealtime (true);
        p.set ("eqMode", (float) mode);
        p.set ("vintageConsole", (float) flavour);
        p.set ("shelfDip", dip);
        for (const auto& b : bands)
        {
            p.set (LucentWeaverProcessor::getBandTypeParamID (b.band), (float) b.type);
            p.set (LucentWeaverProcessor::getBandQParamID (b.band), b.q);
            p.set (LucentWeaverProcessor::getBandParamID (b.band), b.gain);
        }
        run (std::vector<float> ((size_t) (0.5 * kRate), 0.0f));
    }

    // The same input on both channels; channel 0 of the output.
    std::vector<float> run (const std::vector<float>& input)
    {
        std::vector<float> out;
        out.reserve (input.size());
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
        {
            const auto n = (int) std::min<size_t> ((size_t) blockSize, input.size() - start);
            buffer.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, input.data() + start, n);
            p.process (buffer);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }
        return out;
    }

    std::vector<float> impulseResponse()
    {
        std::vector<float> in ((size_t) kImpulseLength, 0.0f);
        in[0] = (float) kImpulse;
        return run (in);
    }

    PreparedProcessor p;
    int blockSize;
};

std::vector<float> sine (double f, double amplitude, double seconds)
{
    std::vector<float> x ((size_t) (seconds * kRate));
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = (float) (amplitude * std::sin (2.0 * kPi * f * (double) n / kRate));
    return x;
}

// One DFT bin at any frequency: the amplitude of the sinusoid at f in x[from, from + length).
std::complex<double> dft (const std::vector<float>& x, double f, size_t from = 0, size_t length = 0)
{
    if (length == 0)
        length = x.size() - from;
    const auto step = std::polar (1.0, -2.0 * kPi * f / kRate);
    std::complex<double> sum = 0.0, w = 1.0;
    for (size_t n = 0; n < length; ++n)
    {
        sum += (double) x[from + n] * w;
        w *= step;
        if ((n & 1023) == 1023)
            w /= std::abs (w);
    }
    return sum;
}

// The response at f of an impulse response, in dB.
double responseDb (const std::vector<float>& ir, double f) { return toDb (std::abs (dft (ir, f)) / kImpulse); }

// What a setting adds to the mode's own response (its transformer tone, its makeup), in dB.
double addedDb (const std::vector<float>& ir, const std::vector<float>& flat, double f)
{
    return responseDb (ir, f) - responseDb (flat, f);
}

// The frequencies either side of f0 where a bell's added response falls to half its dB at f0,
// and the octaves between them.
struct Width
{
    double low = 0.0, high = 0.0;
    double octaves() const { return std::log2 (high / low); }
};

Width halfGainWidth (const std::vector<float>& ir, const std::vector<float>& flat, double f0)
{
    const double half = 0.5 * addedDb (ir, flat, f0);
    const auto edge = [&] (double direction)
    {
        // Bisection in octaves from the centre out to three octaves away.
        double inside = 0.0, outside = 3.0;
        for (int i = 0; i < 40; ++i)
        {
            const double mid = 0.5 * (inside + outside);
            const double db = addedDb (ir, flat, f0 * std::pow (2.0, direction * mid));
            (std::abs (db) > std::abs (half) ? inside : outside) = mid;
        }
        return f0 * std::pow (2.0, direction * 0.5 * (inside + outside));
    };
    return { edge (-1.0), edge (1.0) };
}

// Second and third harmonics, in dB below the fundamental, of a steady sine at f through a rig.
// One second is a whole number of periods of every tone used, so the bins do not leak.
struct Harmonics
{
    double h2 = 0.0, h3 = 0.0;
};

Harmonics harmonics (Rig& rig, double f, double amplitude)
{
    const auto out = rig.run (sine (f, amplitude, 1.5));
    const size_t from = (size_t) (0.5 * kRate), length = (size_t) kRate;
    const double h1 = std::abs (dft (out, f, from, length));
    return { toDb (std::abs (dft (out, 2.0 * f, from, length)) / h1), toDb (std::abs (dft (out, 3.0 * f, from, length)) / h1) };
}

const char* modeName (int mode)
{
    static const char* names[] = { "Normal", "Console", "Punchy", "Modern", "Master Clean", "Master Tube" };
    return names[mode];
}

const char* flavourName (int flavour)
{
    static const char* names[] = { "British", "American", "Air" };
    return names[flavour];
}
} // namespace

//==============================================================================
// Switching modes: the same delay in every mode, and a 12 ms dip instead of a click.

TEST (ModeClaims, EveryModeHasTheSameLatencyAndTheSignalTakesIt)
{
    int latency = -1;
    for (int mode = Normal; mode <= MasterTube; ++mode)
        for (int flavour = British; flavour <= (mode == Console ? Air : British); ++flavour)
        {
            SCOPED_TRACE (juce::String (modeName (mode)) + " " + flavourName (flavour));
            Rig rig (mode, flavour);
            if (latency < 0)
                latency = rig.p.latency();
            EXPECT_EQ (rig.p.latency(), latency);

            // The delay the signal really takes: the group delay at 1 kHz, from the phase slope.
            const auto ir = rig.impulseResponse();
            const double df = 10.0;
            const double turn = std::arg (dft (ir, 1000.0 + df) / dft (ir, 1000.0 - df));
            EXPECT_NEAR (-turn / (2.0 * kPi * 2.0 * df / kRate), (double) latency, 0.25);
        }
}

TEST (ModeClaims, ASwitchDipsTheSoundForTwelveMillisecondsAtAnyBlockSize)
{
    // Normal and Master Clean with flat bands both pass the input delayed by the latency, so
    // wherever the output departs from that, the switch's dip is heard. Hosts move parameters
    // between blocks, so the switch is asked for at a block's start.
    for (int block : { 64, 512, 2048 })
    {
        Rig rig (Normal, British, {}, 0.0f, block);
        const auto in = sine (1000.0, 0.5, 0.5);
        const int at = (int) (0.2 * kRate) / block * block;
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, block);
        for (int start = 0; start + block <= (int) in.size(); start += block)
        {
            if (start == at)
                rig.p.set ("eqMode", (float) MasterClean);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, in.data() + start, block);
            rig.p.process (buffer);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }

        const int latency = rig.p.latency();
        int first = -1, last = -1;
        for (int n = latency; n < (int) out.size(); ++n)
            if (std::abs (out[(size_t) n] - in[(size_t) (n - latency)]) > 1.0e-4f)
            {
                first = first < 0 ? n : first;
                last = n;
            }
        EXPECT_GE (first, at) << block;
        EXPECT_NEAR ((last - first + 1) / kRate * 1000.0, 12.0, 0.3) << "block " << block;
    }
}

//==============================================================================
// Normal, Modern and Master Clean add nothing of their own; every mode weights its gains by the
// ear's sensitivity; Normal's bells near the top keep their analog shape.

TEST (ModeClaims, CleanModesAreFlatAndAddNoHarmonics)
{
    for (int mode : { Normal, Modern, MasterClean })
    {
        SCOPED_TRACE (modeName (mode));
        Rig flat (mode, British);
        const auto ir = flat.impulseResponse();
        for (double f = 20.0; f < 20000.0; f *= 1.5)
            EXPECT_NEAR (responseDb (ir, f), 0.0, 0.01) << f << " Hz";

        // A tone that a +12 dB bell lifts to full scale: nothing above the float noise.
        Rig boosted (mode, British, { { 53, 12.0f, 1.0f } });
        for (double f : { 100.0, 1000.0 })
        {
            const auto h = harmonics (boosted, f, f == 100.0 ? 0.5 : 0.25);
            EXPECT_LT (std::max (h.h2, h.h3), -100.0) << f << " Hz";
        }
    }
}

TEST (ModeClaims, GainsAreWeightedByTheEarsSensitivity)
{
    // The peak a +12 dB bell plays at its band, as the manual quotes it, in Normal and in Modern
    // (whose bells are shaped differently but weighted alike).
    const struct { int band; double played; } cases[] = {
        { 17, 15.6 }, { 29, 15.6 }, { 53, 12.5 }, { 67, 12.0 }, { 84, 11.3 }, { 108, 15.2 },
    };
    for (int mode : { Normal, Modern })
        for (const auto& c : cases)
        {
            Rig rig (mode, British, { { c.band, 12.0f, 4.318f } });
            EXPECT_NEAR (responseDb (rig.impulseResponse(), bandHz (c.band)), c.played, 0.05)
                << modeName (mode) << ", band " << c.band;
        }
}

TEST (ModeClaims, NormalBellsNearTheTopKeepTheirAnalogShape)
{
    // An analog bell's half-gain edges sit f0 / Q apart, geometrically centred on f0. A plain
    // bilinear bell at 15.8 kHz would squeeze its upper half towards Nyquist.
    const double q = 2.0;
    Rig flat (Normal, British);
    const auto flatIr = flat.impulseResponse();
    for (int band : { 67, 115 })
    {
        Rig rig (Normal, British, { { band, 9.0f, (float) q } });
        const double f0 = bandHz (band);
        const auto w = halfGainWidth (rig.impulseResponse(), flatIr, f0);
        EXPECT_NEAR ((w.high - w.low) / (f0 / q), 1.0, 0.01) << "band " << band;
        EXPECT_NEAR (w.low * w.high / (f0 * f0), 1.0, 0.01) << "band " << band;
    }
}

//==============================================================================
// Console: the Q follows the gain, and each flavour has its tone and its harmonics.

TEST (ModeClaims, ConsoleBoostsWidenAsTheyGrowAndCutsNarrowAsTheyDeepen)
{
    // Half-gain widths in octaves of a Q 1 bell at 440 Hz, as the manual quotes them; Normal's
    // is 1.39 at every gain.
    const struct { int flavour; float gain; double octaves; } cases[] = {
        { British, 3.0f, 1.52 },   { British, 12.0f, 1.91 },  { British, -3.0f, 1.34 },  { British, -12.0f, 1.22 },
        { American, 3.0f, 1.43 },  { American, 12.0f, 1.57 }, { American, -3.0f, 1.32 }, { American, -12.0f, 1.13 },
        { Air, 3.0f, 1.41 },       { Air, 12.0f, 1.47 },      { Air, -3.0f, 1.32 },      { Air, -12.0f, 1.16 },
    };
    {
        Rig flat (Normal, British);
        Rig rig (Normal, British, { { 53, 12.0f, 1.0f } });
        EXPECT_NEAR (halfGainWidth (rig.impulseResponse(), flat.impulseResponse(), 440.0).octaves(), 1.39, 0.01);
    }
    for (int flavour : { British, American, Air })
    {
        Rig flatRig (Console, flavour);
        const auto flat = flatRig.impulseResponse();
        double previousBoost = 1.39, previousCut = 1.39;
        for (const auto& c : cases)
        {
            if (c.flavour != flavour)
                continue;
            Rig rig (Console, flavour, { { 53, c.gain, 1.0f } });
            const double octaves = halfGainWidth (rig.impulseResponse(), flat, 440.0).octaves();
            EXPECT_NEAR (octaves, c.octaves, 0.01) << flavourName (flavour) << " " << c.gain << " dB";
            // Wider than Normal's and growing with the boost; narrower and shrinking with the cut.
            if (c.gain > 0.0f)
                EXPECT_GT (octaves, std::exchange (previousBoost, octaves)) << flavourName (flavour) << " " << c.gain;
            else
                EXPECT_LT (octaves, std::exchange (previousCut, octaves)) << flavourName (flavour) << " " << c.gain;
        }
    }
}

TEST (ModeClaims, TransformersLiftTheirOwnRegion)
{
    // Flat bands, at a level where the curves are linear: the response each colouring mode
    // plays by itself, in dB, as the manual quotes it.
    const struct { int mode; int flavour; double f; double db; } cases[] = {
        { Console, British, 20.0, 0.14 },     { Console, British, 30.0, 0.28 },     { Console, British, 50.0, 0.31 },
        { Console, British, 80.0, 0.19 },     { Console, British, 1000.0, 0.0 },    { Console, British, 10000.0, 0.0 },
        { Console, American, 100.0, 0.04 },   { Console, American, 1000.0, 0.28 },  { Console, American, 2500.0, 0.55 },
        { Console, American, 10000.0, 0.13 },
        { Console, Air, 1000.0, 0.0 },        { Console, Air, 10000.0, 0.17 },      { Console, Air, 16000.0, 0.32 },
        { MasterTube, British, 20.0, 0.33 },  { MasterTube, British, 40.0, 0.49 },  { MasterTube, British, 80.0, 0.28 },
        { MasterTube, British, 1000.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        Rig rig (c.mode, c.flavour);
        EXPECT_NEAR (responseDb (rig.impulseResponse(), c.f), c.db, 0.03)
            << modeName (c.mode) << " " << flavourName (c.flavour) << " at " << c.f << " Hz";
    }
}

TEST (ModeClaims, ColouringModesMakeTheirOwnHarmonics)
{
    // Second and third harmonics in dBc of a sine at 0 and -6 dBFS, flat bands, as the manual
    // quotes them: British even, American and Air odd, Master Tube mostly even; all of them
    // falling as the level does.
    const struct { int mode; int flavour; double f; double amplitude; double h2; double h3; } cases[] = {
        { Console, British, 100.0, 1.0, -39.8, -200.0 },   { Console, British, 100.0, 0.5, -45.8, -200.0 },
        { Console, British, 1000.0, 1.0, -40.0, -200.0 },  { Console, British, 1000.0, 0.5, -46.0, -200.0 },
        { Console, American, 100.0, 1.0, -200.0, -51.3 },  { Console, American, 100.0, 0.5, -200.0, -54.8 },
        { Console, American, 1000.0, 1.0, -200.0, -50.8 }, { Console, American, 1000.0, 0.5, -200.0, -57.8 },
        { Console, Air, 100.0, 1.0, -200.0, -44.8 },       { Console, Air, 100.0, 0.5, -200.0, -56.6 },
        { Console, Air, 1000.0, 1.0, -200.0, -48.2 },      { Console, Air, 1000.0, 0.5, -200.0, -60.2 },
        { MasterTube, British, 100.0, 1.0, -34.7, -58.1 }, { MasterTube, British, 100.0, 0.5, -40.7, -70.1 },
        { MasterTube, British, 1000.0, 1.0, -34.7, -58.1 }, { MasterTube, British, 1000.0, 0.5, -40.7, -70.1 },
    };
    // -200 stands for "none": below -100 dBc, the float noise.
    const auto expectHarmonic = [] (double measured, double expected, const juce::String& what)
    {
        if (expected <= -200.0)
            EXPECT_LT (measured, -100.0) << what;
        else
            EXPECT_NEAR (measured, expected, 0.3) << what;
    };
    for (const auto& c : cases)
    {
        Rig rig (c.mode, c.flavour);
        const auto h = harmonics (rig, c.f, c.amplitude);
        const auto what = juce::String (modeName (c.mode)) + " " + flavourName (c.flavour) + " " + juce::String (c.f)
                          + " Hz at " + juce::String (toDb (c.amplitude)) + " dBFS";
        expectHarmonic (h.h2, c.h2, "H2, " + what);
        expectHarmonic (h.h3, c.h3, "H3, " + what);
    }
}

TEST (ModeClaims, BritishEvenHarmonicsGrowWithTheBoosts)
{
    // A 1 kHz tone at -6 dBFS; the boosts are narrow +12 dB bells at 20-26 Hz, far from the tone
    // and its harmonics, so only the drive they add shows.
    const struct { int boosts; double h2; } cases[] = { { 0, -46.0 }, { 1, -41.4 }, { 3, -35.2 }, { 6, -29.1 } };
    for (const auto& c : cases)
    {
        Rig rig (Console, British);
        for (int b = 0; b < c.boosts; ++b)
        {
            rig.p.set (LucentWeaverProcessor::getBandQParamID (b), 20.0f);
            rig.p.set (LucentWeaverProcessor::getBandParamID (b), 12.0f);
        }
        const auto h = harmonics (rig, 1000.0, 0.5);
        EXPECT_NEAR (h.h2, c.h2, 0.3) << c.boosts << " boosts";
        EXPECT_LT (h.h3, h.h2 - 20.0) << c.boosts << " boosts";
    }
}

//==============================================================================
// Modern: wider bells, and a dip beside each shelf that DIP sets.

TEST (ModeClaims, ModernBellsAreWiderThanNormalsAndMasterModesBroadenBoostsAndNarrowCuts)
{
    // Half-gain widths in octaves of a Q 2 bell at 440 Hz: Normal's is 0.71 whatever the gain.
    const struct { int mode; float gain; double octaves; } cases[] = {
        { Normal, 6.0f, 0.71 },      { Normal, -6.0f, 0.71 },      { Modern, 6.0f, 0.78 },     { Modern, -6.0f, 0.78 },
        { MasterClean, 6.0f, 1.01 }, { MasterClean, -6.0f, 0.55 }, { MasterTube, 6.0f, 1.01 }, { MasterTube, -6.0f, 0.55 },
    };
    for (const auto& c : cases)
    {
        Rig flat (c.mode, British);
        Rig rig (c.mode, British, { { 53, c.gain, 2.0f } });
        EXPECT_NEAR (halfGainWidth (rig.impulseResponse(), flat.impulseResponse(), 440.0).octaves(), c.octaves, 0.01)
            << modeName (c.mode) << " " << c.gain << " dB";
    }
}

TEST (ModeClaims, ModernDipSitsBesideEachShelfAgainstItsGain)
{
    // A Q 0.707 shelf on D3 (low) or E8 (high), +6 or -6 dB: with DIP 0 it is Normal's shelf;
    // with DIP the response crosses 0 dB on the far side of the corner, by the depth the manual
    // quotes, about an octave away, and the plateau stays where it was.
    const struct { int type; float gain; float dip; double extreme; } cases[] = {
        { LowShelf, 6.0f, 0.0f, 0.0 },    { LowShelf, 6.0f, 0.5f, -0.68 }, { LowShelf, 6.0f, 1.0f, -1.78 },
        { HighShelf, 6.0f, 1.0f, -1.57 }, { LowShelf, -6.0f, 1.0f, 1.78 }, { HighShelf, -6.0f, 1.0f, 1.57 },
    };
    for (const auto& c : cases)
    {
        const bool low = c.type == LowShelf;
        const int band = low ? 34 : 96;
        const double corner = bandHz (band);
        SCOPED_TRACE ((low ? "low shelf " : "high shelf ") + juce::String (c.gain) + " dB, DIP " + juce::String (c.dip));
        Rig modern (Modern, British, { { band, c.gain, 0.707f, c.type } }, c.dip);
        Rig normal (Normal, British, { { band, c.gain, 0.707f, c.type } });
        const auto ir = modern.impulseResponse();
        const auto irNormal = normal.impulseResponse();

        // The far side of the corner: where a boost would dip below 0 dB (a cut rise above).
        const double sign = c.gain > 0.0f ? 1.0 : -1.0;
        double extreme = 0.0, at = corner, worstDifference = 0.0;
        for (double f = 20.0; f < 20000.0; f *= std::pow (2.0, 1.0 / 48.0))
        {
            const double db = responseDb (ir, f);
            worstDifference = std::max (worstDifference, std::abs (db - responseDb (irNormal, f)));
            if (sign * db < sign * extreme)
                std::tie (extreme, at) = std::make_pair (db, f);
        }
        EXPECT_NEAR (extreme, c.extreme, 0.05);
        if (c.dip == 0.0f)
            EXPECT_LT (worstDifference, 0.001);
        else
            EXPECT_NEAR (std::log2 (at / corner), low ? 1.0 : -1.0, 0.2);
        const double plateau = low ? 10.0 : 23000.0;
        EXPECT_NEAR (responseDb (ir, plateau), responseDb (irNormal, plateau), 0.02);
    }
}
