#pragma once

// Measurement helpers and reference formulas for the engine tests. Every expected response here
// is evaluated from the analog or z-domain formula of the filter, never from engine internals.

#include "engine/WeaverEngine.h"

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace enginetest
{
constexpr double kPi = 3.14159265358979323846;

inline std::unique_ptr<WeaverEngine> makeEngine (double fs = 48000.0, int channels = 2, int maxBlock = 512)
{
    auto engine = std::make_unique<WeaverEngine> (false, false);
    engine->prepare ({ fs, (juce::uint32) maxBlock, (juce::uint32) channels });
    return engine;
}

// Runs a multichannel signal through the engine in blocks of blockSize, in place.
inline void run (WeaverEngine& engine, std::vector<std::vector<float>>& channels, int blockSize = 128)
{
    const int length = (int) channels[0].size();
    std::vector<float*> pointers;
    for (auto& c : channels)
        pointers.push_back (c.data());

    for (int start = 0; start < length; start += blockSize)
    {
        const int n = std::min (blockSize, length - start);
        std::vector<float*> offset;
        for (auto* p : pointers)
            offset.push_back (p + start);
        juce::dsp::AudioBlock<float> sub (offset.data(), offset.size(), (size_t) n);
        engine.process (sub);
    }
}

// Impulse on every channel (amplitude a), length samples, processed; returns the channels.
// Silence first lets any crossfade from the settings just made run out.
inline std::vector<std::vector<float>> impulseResponses (WeaverEngine& engine, int length, int numChannels = 2,
                                                         float amplitude = 1.0f, int blockSize = 128)
{
    std::vector<std::vector<float>> silence ((size_t) numChannels, std::vector<float> (256, 0.0f));
    run (engine, silence);

    std::vector<std::vector<float>> channels ((size_t) numChannels, std::vector<float> ((size_t) length, 0.0f));
    for (auto& c : channels)
        c[0] = amplitude;
    run (engine, channels, blockSize);
    return channels;
}

// Processes silence until the matched-bell designer owes no answer, then once more so the last
// answers are taken over (their fades run out in the lead-in of impulseResponses).
inline void settleMatchedDesigns (WeaverEngine& engine, int blockSize = 128)
{
    std::vector<std::vector<float>> silence (2, std::vector<float> ((size_t) std::max (blockSize, 256), 0.0f));
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (engine.hasPendingMatchedDesigns() && juce::Time::getMillisecondCounter() < end)
    {
        run (engine, silence, blockSize);
        juce::Thread::sleep (1);
    }
    run (engine, silence, blockSize);
}

inline std::vector<float> impulseResponse (WeaverEngine& engine, int length = 32768)
{
    return impulseResponses (engine, length, 2)[0];
}

// Spectrum of an impulse response at an arbitrary frequency (a single DFT bin), in dB.
inline double responseDb (const std::vector<float>& ir, double f, double fs, double amplitude = 1.0)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * kPi * f / fs;
    for (size_t n = 0; n < ir.size(); ++n)
        sum += (double) ir[n] * std::polar (1.0, -w * (double) n);
    return 20.0 * std::log10 (std::abs (sum) / amplitude);
}

// Response of the engine at a few frequencies from an impulse on both channels, accumulated while
// it runs in blocks of blockSize until the tail has died away (so slow low-frequency filters at
// high rates are measured whole, without storing seconds of response). Channel 0.
inline std::vector<std::complex<double>> measuredResponse (WeaverEngine& engine, const std::vector<double>& freqs,
                                                           double fs, int blockSize = 512)
{
    std::vector<std::complex<double>> sums (freqs.size()), phasors (freqs.size(), 1.0), steps;
    for (double f : freqs)
        steps.push_back (std::polar (1.0, -2.0 * kPi * f / fs));

    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    const long maxLength = (long) (60.0 * fs);
    for (long start = 0; start < maxLength; start += blockSize)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        if (start == 0)
            left[0] = right[0] = 1.0f;
        float* channels[] = { left.data(), right.data() };
        juce::dsp::AudioBlock<float> block (channels, 2, (size_t) blockSize);
        engine.process (block);

        float peak = 0.0f;
        for (int n = 0; n < blockSize; ++n)
        {
            peak = std::max (peak, std::abs (left[(size_t) n]));
            for (size_t k = 0; k < freqs.size(); ++k)
            {
                sums[k] += (double) left[(size_t) n] * phasors[k];
                phasors[k] *= steps[k];
            }
        }
        for (auto& p : phasors)
            p /= std::abs (p);
        if (start > 0 && peak < 1e-11f)
            break;
    }
    return sums;
}

// FFT magnitude spectrum (dB) of an impulse response, 2^order points, bins 0..N/2.
inline std::vector<double> fftMagnitudeDb (const std::vector<float>& ir, int order)
{
    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) (2 * size), 0.0f);
    std::copy (ir.begin(), ir.begin() + std::min<size_t> (ir.size(), (size_t) size), data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data());
    std::vector<double> out ((size_t) (size / 2 + 1));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = 20.0 * std::log10 (std::max ((double) data[i], 1e-30));
    return out;
}

inline double toDb (double m) { return 20.0 * std::log10 (m); }

// Butterworth parametric bell (reference gain 1, band edges at half the dB gain) through the
// bilinear band-pass mapping s = (1 - 2 c0 z^-1 + z^-2) / (1 - z^-2): on the unit circle
// |s| = |c0 - cos w| / sin w, and with W = |s| / tan(dw / 2), e^2 = G:
//   |H|^2 = (G^2 + e^2 W^2N) / (1 + e^2 W^2N); a cut is the reciprocal.
inline double bellDb (double f, double fs, double f0, double q, double gainDb, int order, bool widen = false)
{
    const double G = std::pow (10.0, std::abs (gainDb) / 20.0);
    double dw = 2.0 * kPi * (f0 / q) / fs;
    if (widen)
        dw /= 0.92;
    dw = std::min (dw, 0.95 * kPi);
    const double w = 2.0 * kPi * f / fs;
    const double c0 = std::cos (2.0 * kPi * f0 / fs);
    const double omega = std::abs (c0 - std::cos (w)) / std::sin (w) / std::tan (dw / 2.0);
    const double x = G * std::pow (omega, 2.0 * order);
    const double h2 = (G * G + x) / (1.0 + x);
    const double db = 10.0 * std::log10 (h2);
    return gainDb < 0 ? -db : db;
}

// State-variable section (bilinear image of 1/(s^2 + k s + 1) and friends), complex response.
inline std::complex<double> svfResponse (double f, double fc, double fs, double k, int output /*0 lp 1 hp 2 bp*/)
{
    const double W = std::tan (kPi * f / fs) / std::tan (kPi * fc / fs);
    const std::complex<double> s (0.0, W);
    const auto den = s * s + k * s + 1.0;
    if (output == 1)
        return s * s / den;
    if (output == 2)
        return s / den;
    return 1.0 / den;
}

// z-domain response of a biquad given by its six coefficients.
inline std::complex<double> biquadResponse (const double (&c)[6], double f, double fs)
{
    const auto z1 = std::polar (1.0, -2.0 * kPi * f / fs);
    return (c[0] + c[1] * z1 + c[2] * z1 * z1) / (c[3] + c[4] * z1 + c[5] * z1 * z1);
}

// Cookbook shelves, peak and band-pass (constant 0 dB peak gain), in double.
inline std::complex<double> shelfResponse (bool low, double f, double fs, double f0, double q, double gainDb)
{
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w0 = 2.0 * kPi * f0 / fs, cw = std::cos (w0), beta = std::sin (w0) * std::sqrt (A) / q;
    if (low)
    {
        const double c[6] = { A * ((A + 1) - (A - 1) * cw + beta), 2 * A * ((A - 1) - (A + 1) * cw),
                              A * ((A + 1) - (A - 1) * cw - beta), (A + 1) + (A - 1) * cw + beta,
                              -2 * ((A - 1) + (A + 1) * cw), (A + 1) + (A - 1) * cw - beta };
        return biquadResponse (c, f, fs);
    }
    const double c[6] = { A * ((A + 1) + (A - 1) * cw + beta), -2 * A * ((A - 1) + (A + 1) * cw),
                          A * ((A + 1) + (A - 1) * cw - beta), (A + 1) - (A - 1) * cw + beta,
                          2 * ((A - 1) - (A + 1) * cw), (A + 1) - (A - 1) * cw - beta };
    return biquadResponse (c, f, fs);
}

inline std::complex<double> peakResponse (double f, double fs, double f0, double q, double gainDb)
{
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w0 = 2.0 * kPi * f0 / fs, alpha = std::sin (w0) / (2.0 * q), cw = std::cos (w0);
    const double c[6] = { 1 + alpha * A, -2 * cw, 1 - alpha * A, 1 + alpha / A, -2 * cw, 1 - alpha / A };
    return biquadResponse (c, f, fs);
}

inline std::complex<double> bandPassResponse (double f, double fs, double f0, double q)
{
    const double w0 = 2.0 * kPi * f0 / fs, alpha = std::sin (w0) / (2.0 * q), cw = std::cos (w0);
    const double c[6] = { alpha, 0.0, -alpha, 1 + alpha, -2 * cw, 1 - alpha };
    return biquadResponse (c, f, fs);
}

// The 75-phon equal-loudness contour of ISO 226:2003, from the standard's table 1 (frequency,
// alpha_f, L_U, T_f) and its formula, kept here apart from the engine's copy: the table's
// parameters are interpolated linearly over log10 f, and the end values hold outside it.
inline double iso226Phon75 (double f)
{
    struct Row { double f, af, lu, tf; };
    static constexpr Row rows[] = {
        { 20, 0.532, -31.6, 78.5 },   { 25, 0.506, -27.2, 68.7 },   { 31.5, 0.480, -23.0, 59.5 }, { 40, 0.455, -19.1, 51.1 },
        { 50, 0.432, -15.9, 44.0 },   { 63, 0.409, -13.0, 37.5 },   { 80, 0.387, -10.3, 31.5 },   { 100, 0.367, -8.1, 26.5 },
        { 125, 0.349, -6.2, 22.1 },   { 160, 0.330, -4.5, 17.9 },   { 200, 0.315, -3.1, 14.4 },   { 250, 0.301, -2.0, 11.4 },
        { 315, 0.288, -1.1, 8.6 },    { 400, 0.276, -0.4, 6.2 },    { 500, 0.267, 0.0, 4.4 },     { 630, 0.259, 0.3, 3.0 },
        { 800, 0.253, 0.5, 2.2 },     { 1000, 0.250, 0.0, 2.4 },    { 1250, 0.246, -2.7, 3.5 },   { 1600, 0.244, -4.1, 1.7 },
        { 2000, 0.243, -1.0, -1.3 },  { 2500, 0.243, 1.7, -4.2 },   { 3150, 0.243, 2.5, -6.0 },   { 4000, 0.242, 1.2, -5.4 },
        { 5000, 0.242, -2.1, -1.5 },  { 6300, 0.245, -7.1, 6.0 },   { 8000, 0.254, -11.2, 12.6 }, { 10000, 0.271, -10.7, 13.9 },
        { 12500, 0.301, -3.1, 12.3 },
    };
    constexpr int n = (int) (sizeof (rows) / sizeof (rows[0]));

    Row p = rows[0];
    if (f >= rows[n - 1].f)
        p = rows[n - 1];
    else if (f > rows[0].f)
        for (int i = 0; i + 1 < n; ++i)
            if (f <= rows[i + 1].f)
            {
                const double t = (std::log10 (f) - std::log10 (rows[i].f)) / (std::log10 (rows[i + 1].f) - std::log10 (rows[i].f));
                const auto lerp = [t] (double a, double b) { return a + (b - a) * t; };
                p = { f, lerp (rows[i].af, rows[i + 1].af), lerp (rows[i].lu, rows[i + 1].lu), lerp (rows[i].tf, rows[i + 1].tf) };
                break;
            }

    const double af = 4.47e-3 * (std::pow (10.0, 0.025 * 75.0) - 1.15) + std::pow (0.4 * std::pow (10.0, (p.tf + p.lu) / 10.0 - 9.0), p.af);
    return 10.0 / p.af * std::log10 (af) - p.lu + 94.0;
}

// Loudness weight of a band as the engine's documented rule: clamp((L(f) - L(1k)) / 40 + 1, 0.7, 1.3),
// L the 75-phon contour above.
inline double loudnessWeight (double f)
{
    const double k = (iso226Phon75 (std::clamp (f, 20.0, 20000.0)) - iso226Phon75 (1000.0)) / 40.0 + 1.0;
    return std::clamp (k, 0.7, 1.3);
}

inline double bandFrequency (int band) { return WeaverEngine::getBandTable()[(size_t) band].frequency; }
} // namespace enginetest
