#pragma once

#include <array>

// The console strip's six slots: the bands they show. A band moved with its settings takes its
// slot along; a reset puts the slots back where they start.
inline constexpr int kNumStripSlots = 6;
using StripSlots = std::array<int, kNumStripSlots>;

// Where the slots start: the bands nearest 60 Hz, 150 Hz, 400 Hz, 1 kHz, 3 kHz and 8 kHz.
const StripSlots& defaultStripSlots();
