#pragma once

#include <cstdint>

// Every colour the editor draws with, in one table. The look and feel exposes the first group
// as its palette members; the second group holds the fixed tones of individual drawing routines
// (knob bodies, menus, cards), kept here so that no routine hides a literal colour.
namespace VelaPalette
{
using Argb = std::uint32_t;

// Palette members of WeaverLookAndFeel, in member order.
constexpr Argb faceplate = 0xff101217;
constexpr Argb shade1 = 0xff0b0d12;
constexpr Argb shade2 = 0xff16181e;
constexpr Argb wood1 = 0xff2e1a0e;
constexpr Argb wood2 = 0xff4a2e1a;
constexpr Argb wood3 = 0xff6a4428;
constexpr Argb wood4 = 0xff8a6038;
constexpr Argb wood5 = 0xff1a0e06;
constexpr Argb grey1 = 0xffe8e8ec;
constexpr Argb grey2 = 0xffb0b0b8;
constexpr Argb grey3 = 0xff808088;
constexpr Argb grey4 = 0xff505058;
constexpr Argb line = 0xff303038;
constexpr Argb accent = 0xff64b9f5;
constexpr Argb accentDeep = 0xff48a8c8;
constexpr Argb white = 0xffffffff;
constexpr Argb text = 0xffe0e0e0;
constexpr Argb textDim = 0xff707078;
constexpr Argb textDark = 0xff484850;
constexpr Argb black = 0xff08090c;
constexpr Argb shade3 = 0xff16181e;
constexpr Argb shade4 = 0xff404048;
constexpr Argb hotPink = 0xffff2d95;

// How far accentPale sits from the accent towards white, and the alphas of the accent washes.
constexpr float accentPaleAmount = 0.72f;
constexpr float accentSoftAlpha = 0.094f;
constexpr float accentHalfAlpha = 0.667f;

// Pop-up menus and combo boxes.
constexpr Argb menuBackground = 0xff151517;
constexpr Argb menuHighlightBackground = 0xff2a2a2e;
constexpr Argb menuGradientTop = 0xff0c0c0f;
constexpr Argb menuGradientBottom = 0xff141418;
constexpr Argb menuItemHighlightedText = 0xffededf2;
constexpr Argb menuItemText = 0xffcfcfd8;
constexpr Argb comboTop = 0xff070709;
constexpr Argb comboBottom = 0xff121216;

// Knobs, toggles and legends.
constexpr Argb knobBodyTop = 0xff2a2b31;
constexpr Argb knobBodyBottom = 0xff131418;
constexpr Argb toggleWell = 0xff15161a;
constexpr Argb legend = 0xff8c8d95;
constexpr Argb legendLit = 0xffe6e6ea;
constexpr Argb utilityText = 0xffe4e4e9;
constexpr Argb keyCapText = 0xffb9b9c2;

// Rack plates: the untinted base the plate map blends from.
constexpr Argb plateBase = 0xff121316;

// Text editors and tooltips.
constexpr Argb fieldTop = 0xff060608;
constexpr Argb fieldBottom = 0xff0e0e10;
constexpr Argb fieldOutline = 0xff2a2a2e;
constexpr Argb tooltipBody = 0xff141416;
// A value field holding text that cannot be read.
constexpr Argb fieldErrorText = 0xffff7a7a;
constexpr Argb fieldErrorBackground = 0xff2a1214;

// Silkscreen legends (the header title).
constexpr Argb silkTop = 0xffedeff3;
constexpr Argb silkBottom = 0xffb4b8c1;

// The graph: its inner plate, and the labels of its axes (drawn over the curve on a backing of
// the plate's colour, at an opacity that keeps them at 4.5:1 or better against it).
constexpr Argb graphPlate = 0xff08090c;
constexpr Argb graphOuterPlate = 0xff16181e;
constexpr Argb graphLabel = 0xffaeb2bd;
constexpr float graphLabelAlpha = 0.8f;
constexpr float graphZeroLabelAlpha = 0.9f;

// Informational text (card descriptions and hints, footers, the tutorial's footer and SKIP, the
// empty strip's hint): 4.5:1 or better against the cards and plates it sits on. Accent-coloured
// labels (strip labels, card section headings, the tutorial's BACK) take the accent at
// accentLabelAlpha for the same reason. A test checks every pairing.
constexpr Argb infoText = 0xff9a9ca6;
constexpr Argb infoTextDim = 0xff8c8d95;
constexpr float accentLabelAlpha = 0.8f;
constexpr Argb tutorialCard = 0xf7101116;

// The plate under the console strip: its cut edges fade into it.
constexpr Argb stripEdge = 0xff121316;

// Editor background and cards.
constexpr Argb seam = 0xff050608;
constexpr Argb aboutDim = 0xe8060608;
constexpr Argb cardTop = 0xff1a181e;
constexpr Argb cardBottom = 0xff0e0d11;
constexpr Argb cardTitle = 0xfff2f2f5;

// Preset bar, A/B switch and the save card's controls.
constexpr Argb presetBarHover = 0xff1c1d22;
constexpr Argb saveField = 0xff0a0a0d;
constexpr Argb cardButton = 0xff1a1a1e;
constexpr Argb saveFailed = 0xffe8736a;

// The match: the reference's and the track's spectra and the fitted curve over the graph, and the
// card's level meter.
constexpr Argb matchReference = 0xff6fb3e8;
constexpr Argb matchTrack = 0xffd9a65a;
constexpr Argb matchCurve = 0xfff2f2f5;
constexpr Argb matchMeter = 0xff7fd48a;

// The resonance finder's markers over the spectrum.
constexpr Argb resonanceMarker = 0xffff8a5c;
} // namespace VelaPalette
