#include "engine/BandResponseSnapshot.h"

#include "engine/BandDesignRules.h"
#include "engine/MatchedBellDesigner.h"

#include <cmath>
#include <complex>
#include <limits>

namespace
{
using Complex = std::complex<double>;

// |(b0 + b1 w^-1 + b2 w^-2) / (1 + a1 w^-1 + a2 w^-2)| for a delay element w^-1.
double biquadMagnitude (Complex w1, double b0, double b1, double b2, double a1, double a2) noexcept
{
    const Complex w2 = w1 * w1;
    return std::abs ((b0 + b1 * w1 + b2 * w2) / (1.0 + a1 * w1 + a2 * w2));
}

// One state-variable section, low-pass or high-pass output, as the chain designs it.
Complex svfResponse (double f, double sampleRate, double g, double k, bool highPass) noexcept
{
    using Chain = StateVariableChain;
    return Chain::sectionResponse (f, sampleRate, g, k, highPass ? Chain::HighPassOutput : Chain::LowPassOutput);
}
} // namespace

double BandResponseSnapshot::getMagnitudeAtFrequency (double f) const noexcept
{
    if (flat)
        return 1.0;

    const double omega = juce::MathConstants<double>::twoPi * f / sampleRate;
    const Complex z1 = std::polar (1.0, -omega);

    const bool bellType = filterType == BandLimits::Bell || filterType == BandLimits::Notch;
    if (bellType && bellActive)
    {
        // High bells are drawn as the analog shape they are matched to, at the gain the match is
        // asked for (loudness-weighted, as every bell plays).
        if (filterType == BandLimits::Bell && std::abs (playedGain) > BandDesignRules::kBellActiveDb
            && BandDesignRules::usesMatchedBell (eqMode, frequency, sampleRate))
            return MatchedBellDesigner::analogMagnitude (f, sampleRate, frequency, q, playedGain, BandDesignRules::bellOrder (slope));

        double magnitude = 1.0;
        if (bell.matched)
        {
            for (int i = 0; i < bell.numMatched; ++i)
            {
                const auto& b = bell.matchedBiquads[i];
                magnitude *= biquadMagnitude (z1, b.b0, b.b1, b.b2, b.a1, b.a2);
            }
            return magnitude;
        }

        // Prototype sections in w^-1 = z^-1 (c0 - z^-1) / (1 - c0 z^-1); c0 is the one the
        // running bell uses, so the drawing matches what is heard.
        const double c0 = bell.c0;
        const Complex w1 = z1 * (c0 - z1) / (1.0 - c0 * z1);
        if (bell.hasFirstOrder)
        {
            const auto& s = bell.firstOrder;
            magnitude *= std::abs ((s.b0 + s.b1 * w1) / (1.0 + s.a1 * w1));
        }
        for (int i = 0; i < bell.numSecondOrder; ++i)
        {
            const auto& s = bell.secondOrder[i];
            magnitude *= biquadMagnitude (w1, s.b0, s.b1, s.b2, s.a1, s.a2);
        }
        if (bell.numSecondOrder == 0)
            magnitude = std::max (magnitude, std::numeric_limits<double>::min());
        return magnitude;
    }

    const bool chainType = filterType == BandLimits::HighCut || filterType == BandLimits::LowCut || filterType == BandLimits::BandPass;
    if (chainType && chain.numSections > 0)
    {
        double magnitude = 1.0;
        const int half = chain.numMain / 2;
        for (int i = 0; i < chain.numMain; ++i)
        {
            const bool highPass = filterType == BandLimits::BandPass ? i < half : filterType == BandLimits::LowCut;
            magnitude *= std::abs (svfResponse (f, sampleRate, chain.sections[i].g, chain.sections[i].k, highPass));
        }
        if (chain.resonance > 0.001 && chain.numSections > chain.numMain)
        {
            // The blend y = a section(y) + (1 - a) y adds two signals of different phase, so it is
            // evaluated as the complex sum; adding magnitudes would overstate the response.
            const auto& r = chain.sections[chain.numMain];
            const double a = chain.resonance;
            magnitude *= std::abs ((1.0 - a) + a * svfResponse (f, sampleRate, r.g, r.k, filterType == BandLimits::LowCut));
        }
        return magnitude * chain.level;
    }

    double magnitude = 1.0;
    for (int i = 0; i < stageCount; ++i)
        magnitude *= stages[(size_t) i].magnitude (f, sampleRate);
    return magnitude;
}

BandSnapshotArea::BandSnapshotArea() : bands (new BandSlots[BandLimits::kNumBands]) {}

BandResponseSnapshot* BandSnapshotArea::beginPublish (int band) noexcept
{
    auto& b = bands[(size_t) band];
    const int latest = b.latest.load();
    for (int i = 0; i < 3; ++i)
        if (i != latest && b.slots[i].readers.load() == 0)
            return &b.slots[i];
    return nullptr;
}

void BandSnapshotArea::endPublish (int band, BandResponseSnapshot* slot) noexcept
{
    auto& b = bands[(size_t) band];
    slot->sequence = b.publications.fetch_add (1) + 1;
    b.latest.store ((int) (slot - b.slots));
}

const BandResponseSnapshot& BandSnapshotArea::acquire (int band) const noexcept
{
    auto& b = bands[(size_t) band];
    for (;;)
    {
        const int g = b.latest.load();
        b.slots[g].readers.fetch_add (1);
        if (b.latest.load() == g)
            return b.slots[g];
        b.slots[g].readers.fetch_sub (1);
    }
}

void BandSnapshotArea::release (const BandResponseSnapshot& slot) const noexcept
{
    const_cast<BandResponseSnapshot&> (slot).readers.fetch_sub (1);
}

SnapshotReader::SnapshotReader (const BandSnapshotArea& areaToUse, int band) noexcept
    : area (&areaToUse), snapshot (&areaToUse.acquire (band))
{
}

SnapshotReader::~SnapshotReader()
{
    if (area != nullptr && snapshot != nullptr)
        area->release (*snapshot);
}
