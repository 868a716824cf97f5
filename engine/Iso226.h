#pragma once

// Equal-loudness contours of ISO 226:2003 (table 1 parameters), used to weight band gains by
// how sensitive the ear is at the band compared with 1 kHz.
namespace Iso226
{
inline constexpr int kNumPoints = 29;
extern const double kIsoF[kNumPoints];   // Hz, 20 .. 12500
extern const double kIsoAf[kNumPoints];  // exponent for loudness perception alpha_f
extern const double kIsoLu[kNumPoints];  // magnitude of the linear transfer function, dB
extern const double kIsoTf[kNumPoints];  // threshold of hearing, dB SPL

// Linear interpolation of a table over log10(frequency); the end values hold outside 20..12500 Hz.
double interpIso (const double* table, double freq) noexcept;

// Sound pressure level (dB) of the 75-phon contour at freq.
double iso226Spl (double freq) noexcept;

// (spl(clamp(f, 20, 20000)) - spl(1000)) / 40 + 1, clamped to [0.7, 1.3]: more gain where the ear
// is less sensitive than at 1 kHz.
double loudnessWeight (double freq) noexcept;
} // namespace Iso226
