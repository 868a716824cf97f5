#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <random>
#include <vector>

// Test signals built from first principles, independent of the code under test.
namespace AnalysisTestSignals
{
// Periodic pink noise: every FFT bin from 10 Hz up has magnitude 1/sqrt(f) and a random phase, so
// the power per band of equal frequency ratio is the same in every band. `order` sets the period
// (2^order samples); the result is `periods` periods long, at an RMS of `rms`.
inline std::vector<float> colouredNoise (double sampleRate, int order, int periods, double rms, double powerExponent, unsigned seed);

inline std::vector<float> pinkNoise (double sampleRate, int order, int periods, double rms, unsigned seed = 1)
{
    return colouredNoise (sampleRate, order, periods, rms, 1.0, seed);
}

// The same with power per hertz falling as 1/f^powerExponent: 0 white, 1 pink, 2 brown.
inline std::vector<float> colouredNoise (double sampleRate, int order, int periods, double rms, double powerExponent, unsigned seed)
{
    const int n = 1 << order;
    std::vector<std::complex<float>> spectrum ((size_t) n), time ((size_t) n);
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> phase (0.0, juce::MathConstants<double>::twoPi);
    for (int k = 1; k < n / 2; ++k)
    {
        const double f = k * sampleRate / n;
        if (f < 10.0)
            continue;
        const auto c = std::polar (std::pow (f, -0.5 * powerExponent), phase (random));
        spectrum[(size_t) k] = { (float) c.real(), (float) c.imag() };
        spectrum[(size_t) (n - k)] = std::conj (spectrum[(size_t) k]);
    }
    juce::dsp::FFT fft (order);
    fft.perform (spectrum.data(), time.data(), true);

    double sum = 0.0;
    for (const auto& x : time)
        sum += (double) x.real() * x.real();
    const auto gain = (float) (rms / std::sqrt (sum / n));

    std::vector<float> out ((size_t) n * (size_t) periods);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = time[i % (size_t) n].real() * gain;
    return out;
}

inline std::vector<float> sine (double sampleRate, double hz, double seconds, double amplitude)
{
    std::vector<float> out ((size_t) (seconds * sampleRate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / sampleRate));
    return out;
}
} // namespace AnalysisTestSignals
