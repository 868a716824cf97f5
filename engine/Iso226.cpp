/*
 * Computes the sound pressure level of the 75-phon equal-loudness contour at any frequency, using
 * the ISO 226 formula on parameters tabulated at 29 frequencies and interpolated linearly in log
 * frequency. loudnessWeight turns the contour's distance from its 1 kHz level into a gain factor
 * held within 0.7..1.3. The logs of the table frequencies are computed once and shared by every
 * lookup.
 */
#include "engine/Iso226.h"

#include <algorithm>
#include <cmath>

namespace Iso226
{
const double kIsoF[kNumPoints] = { 20, 25, 31.5, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500,
                                   630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000,
                                   10000, 12500 };

const double kIsoAf[kNumPoints] = { 0.532, 0.506, 0.480, 0.455, 0.432, 0.409, 0.387, 0.367, 0.349, 0.330,
                                    0.315, 0.301, 0.288, 0.276, 0.267, 0.259, 0.253, 0.250, 0.246, 0.244,
                                    0.243, 0.243, 0.243, 0.242, 0.242, 0.245, 0.254, 0.271, 0.301 };

const double kIsoLu[kNumPoints] = { -31.6, -27.2, -23.0, -19.1, -15.9, -13.0, -10.3, -8.1, -6.2, -4.5,
                                    -3.1, -2.0, -1.1, -0.4, 0.0, 0.3, 0.5, 0.0, -2.7, -4.1,
                                    -1.0, 1.7, 2.5, 1.2, -2.1, -7.1, -11.2, -10.7, -3.1 };

const double kIsoTf[kNumPoints] = { 78.5, 68.7, 59.5, 51.1, 44.0, 37.5, 31.5, 26.5, 22.1, 17.9,
                                    14.4, 11.4, 8.6, 6.2, 4.4, 3.0, 2.2, 2.4, 3.5, 1.7,
                                    -1.3, -4.2, -6.0, -5.4, -1.5, 6.0, 12.6, 13.9, 12.3 };

namespace
{
struct LogFrequencies
{
    double values[kNumPoints];

    LogFrequencies() noexcept
    {
        for (int i = 0; i < kNumPoints; ++i)
            values[i] = std::log10 (kIsoF[i]);
    }
};

const LogFrequencies& logFrequencies() noexcept
{
    // A function-local static is built on the first call, and its initialisation is thread-safe in
    // C++11 and later.
    static const LogFrequencies table;
    return table;
}
} // namespace

double interpIso (const double* table, double freq) noexcept
{
    const double* logF = logFrequencies().values;
    // The floor keeps log10 away from zero and negative input: a frequency of 0 gives lf = -9,
    // which falls below the first point and returns table[0].
    const double lf = std::log10 (std::max (freq, 1e-9));
    // Outside 20..12500 Hz the end values are held rather than extrapolated.
    if (lf <= logF[0])
        return table[0];
    if (lf >= logF[kNumPoints - 1])
        return table[kNumPoints - 1];

    for (int i = 0; i < kNumPoints - 1; ++i)
    {
        const double a = logF[i];
        const double b = logF[i + 1];
        if (lf <= b)
            return table[i] + (table[i + 1] - table[i]) * (lf - a) / (b - a);
    }
    return table[kNumPoints - 1];
}

double iso226Spl (double freq) noexcept
{
    constexpr double phon = 75.0;
    const double af = interpIso (kIsoAf, freq);
    const double lu = interpIso (kIsoLu, freq);
    const double tf = interpIso (kIsoTf, freq);

    // Lp = (10 / af) log10(Af) - Lu + 94, with
    // Af = 4.47e-3 (10^(0.025 Ln) - 1.15) + (0.4 10^((Tf + Lu) / 10 - 9))^af.
    const double Af = 4.47e-3 * (std::pow (10.0, 0.025 * phon) - 1.15)
                      + std::pow (0.4 * std::pow (10.0, (tf + lu) / 10.0 - 9.0), af);
    return 10.0 / af * std::log10 (Af) - lu + 94.0;
}

double loudnessWeight (double freq) noexcept
{
    // Each 40 dB of contour level above or below the 1 kHz level moves the factor by 1: a
    // frequency 20 dB above gives 1.5, clamped to 1.3, and 1000 Hz itself gives exactly 1.
    const double k = (iso226Spl (std::clamp (freq, 20.0, 20000.0)) - iso226Spl (1000.0)) / 40.0 + 1.0;
    return std::clamp (k, 0.7, 1.3);
}
} // namespace Iso226
