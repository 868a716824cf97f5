#pragma once

#include "engine/FrequencyTable.h"

#include <array>

// Match EQ: the difference between a reference's long-term spectrum and a source's, fitted with
// all 121 bands at once so that the equaliser's resulting curve, not each band's own gain,
// follows it.
//
// Target per band = reference - source (dB), the overall level removed (the median difference
// over the bands both hold), optionally smoothed, clamped to the band gain range; bands outside
// the low and high limits, or where either spectrum holds nothing, stay flat.
//
// Fit: every band a bell (Normal mode, slope 0) at kQ, where neighbouring semitone bells blend.
// Gauss-Newton on the band gains against the bells' real responses, read from a display engine's
// response snapshots (what the graph draws is what plays), at the band centres and the quarter
// tones between them; Tikhonov-regularised normal equations solved with Eigen, gains kept within
// the band range. Amount scales the result.
//
// Neighbouring bells overlap so much that a gain pattern alternating band by band barely moves
// the curve: left alone, the fit spends that freedom on gains that zig-zag by several dB. The
// regulariser therefore penalises the differences between neighbouring gains as well as their
// size, which picks, among the gain sets that make nearly the same curve, the even one a person
// can read and edit. kEvenness keeps neighbours within 1.5 dB of each other on smooth targets with
// some margin, at about the same residual; what it costs is at the two ends of the range, where
// the outermost bell would otherwise stand in for the bells beyond it and now falls a little short.
class MatchFit
{
public:
    static constexpr int kNumBands = FrequencyTable::kNumBands;
    static constexpr double kQ = 6.0;
    static constexpr float kSlope = 0.0f;
    static constexpr double kEvenness = 0.2;

    enum class Smoothing
    {
        None,
        SixthOctave,
        ThirdOctave
    };

    struct Settings
    {
        double amount = 1.0;            // 0..1
        Smoothing smoothing = Smoothing::None;
        double lowHz = 0.0, highHz = 0.0; // bands outside stay flat; 0 = no limit
        // Weight of the neighbour differences against the fit; 0 fits the curve alone, however
        // the gains zig-zag.
        double evenness = kEvenness;
    };

    using Levels = std::array<double, kNumBands>; // dB per band

    struct Target
    {
        Levels db {};
        std::array<bool, kNumBands> active {};
        double levelOffsetDb = 0.0;     // the overall level removed
        int numActive = 0;
    };

    struct Result
    {
        std::array<float, kNumBands> gains {}; // dB, amount applied
        Target target;
        Levels curve {};                // the equaliser's curve at the band centres, amount applied
        double residualRmsDb = 0.0;     // target x amount - curve over the active bands
        double residualMaxDb = 0.0;
    };

    static Target makeTarget (const Levels& referenceDb, const Levels& sourceDb, const Settings&);

    // Fits at the sample rate the result will play at (the bells' shapes depend on it).
    static Result fit (const Target&, double sampleRate, const Settings&);

    // Convenience: both steps.
    static Result match (const Levels& referenceDb, const Levels& sourceDb, double sampleRate, const Settings&);
};
