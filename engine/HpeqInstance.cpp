#include "engine/HpeqInstance.h"

#include <algorithm>
#include <cmath>

void WeaverEngine::HpeqInstance::designOrfanidis (double sampleRate, double freq, double q, double gainDb,
                                                  int order, bool widen) noexcept
{
    const int n = std::clamp (order, 1, 10);

    // Butterworth parametric design with reference gain 1 and bandwidth gain GB^2 = G, so the
    // band edges sit at half the dB gain.
    const double G = std::pow (10.0, std::abs (gainDb) / 20.0);
    const double gb2 = G;
    const double epsilon = std::sqrt ((G * G - gb2) / (gb2 - 1.0));

    double dw = juce::MathConstants<double>::twoPi * (freq / std::max (q, 0.1)) / sampleRate;
    if (widen)
        dw /= 0.92;
    dw = std::min (dw, 2.9845130209103035); // 0.95 pi

    c0 = std::cos (juce::MathConstants<double>::twoPi * freq / sampleRate);

    const double g = std::pow (G, 1.0 / n);
    const double beta = std::pow (epsilon, -1.0 / n) * std::tan (dw / 2.0);
    const double g2b2 = g * g * beta * beta;
    const double b2 = beta * beta;
    const bool cut = gainDb < 0.0;

    numSecondOrder = n / 2;
    for (int i = 1; i <= numSecondOrder; ++i)
    {
        const double s = std::sin ((2 * i - 1) * juce::MathConstants<double>::pi / (2.0 * n));
        const double D = b2 + 2.0 * s * beta + 1.0;
        double nb0 = (g2b2 + 2.0 * g * s * beta + 1.0) / D;
        double nb1 = 2.0 * (g2b2 - 1.0) / D;
        double nb2 = (g2b2 - 2.0 * g * s * beta + 1.0) / D;
        double da1 = 2.0 * (b2 - 1.0) / D;
        double da2 = (b2 - 2.0 * s * beta + 1.0) / D;

        auto& sec = secondOrder[i - 1];
        if (cut)
        {
            // Inverse section: swap numerator and denominator, renormalise to a0 = 1.
            sec.b0 = 1.0 / nb0;
            sec.b1 = da1 / nb0;
            sec.b2 = da2 / nb0;
            sec.a1 = nb1 / nb0;
            sec.a2 = nb2 / nb0;
        }
        else
        {
            sec.b0 = nb0;
            sec.b1 = nb1;
            sec.b2 = nb2;
            sec.a1 = da1;
            sec.a2 = da2;
        }
    }

    hasFirstOrder = (n % 2) != 0;
    if (hasFirstOrder)
    {
        const double nb0 = (g * beta + 1.0) / (beta + 1.0);
        const double nb1 = (g * beta - 1.0) / (beta + 1.0);
        const double da1 = (beta - 1.0) / (beta + 1.0);
        if (cut)
        {
            firstOrder.b0 = 1.0 / nb0;
            firstOrder.b1 = da1 / nb0;
            firstOrder.a1 = nb1 / nb0;
        }
        else
        {
            firstOrder.b0 = nb0;
            firstOrder.b1 = nb1;
            firstOrder.a1 = da1;
        }
    }
}

void WeaverEngine::HpeqInstance::loadMatched (const MatchedBiquad* biquads, int count) noexcept
{
    numMatched = std::clamp (count, 0, kMaxMatched);
    for (int i = 0; i < numMatched; ++i)
        matchedBiquads[i] = biquads[i];
    matched = true;
}

void WeaverEngine::HpeqInstance::clearStates() noexcept
{
    firstOrderDelay = {};
    for (auto& section : secondOrderDelays)
        for (auto& delay : section)
            delay = {};
    for (auto& state : matchedState)
        state[0] = state[1] = Lanes {};
}

void WeaverEngine::HpeqInstance::reset() noexcept
{
    clearStates();
    matched = false;
    numMatched = 0;
}
