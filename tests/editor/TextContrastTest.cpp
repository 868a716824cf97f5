// Informational text stays legible: every pairing of a text colour (at the opacity it is drawn
// with) and the background it sits on reaches 4.5:1, by the WCAG definition of contrast.

#include "style/VelaPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using VelaPalette::Argb;

double channel (Argb colour, int shift) { return (double) ((colour >> shift) & 0xff) / 255.0; }

// Relative luminance of an sRGB colour (opaque).
double luminance (double r, double g, double b)
{
    const auto linear = [] (double c) { return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear (r) + 0.7152 * linear (g) + 0.0722 * linear (b);
}

// `text` drawn at `alpha` over the opaque `background`, blended per channel in sRGB as JUCE does;
// the contrast ratio of the result against the background.
double contrast (Argb text, float alpha, Argb background)
{
    double blended[3], under[3];
    for (int i = 0; i < 3; ++i)
    {
        const int shift = 16 - 8 * i;
        under[i] = channel (background, shift);
        blended[i] = alpha * channel (text, shift) + (1.0 - alpha) * under[i];
    }
    const auto a = luminance (blended[0], blended[1], blended[2]), b = luminance (under[0], under[1], under[2]);
    return (std::max (a, b) + 0.05) / (std::min (a, b) + 0.05);
}
} // namespace

TEST (TextContrast, InformationalTextReachesFourAndAHalfToOne)
{
    namespace P = VelaPalette;
    const struct
    {
        const char* what;
        Argb text;
        float alpha;
        Argb background;
    } pairs[] = {
        { "graph axis labels", P::graphLabel, P::graphLabelAlpha, P::graphPlate },
        { "graph 0 dB label", P::graphLabel, P::graphZeroLabelAlpha, P::graphPlate },
        { "card descriptions (top)", P::infoText, 1.0f, P::cardTop },
        { "card descriptions (bottom)", P::infoText, 1.0f, P::cardBottom },
        { "card footers", P::infoTextDim, 1.0f, P::cardTop },
        { "card section headings", P::accent, P::accentLabelAlpha, P::cardTop },
        { "tutorial footer and SKIP", P::infoTextDim, 1.0f, P::tutorialCard | 0xff000000u },
        { "tutorial BACK", P::accent, P::accentLabelAlpha, P::tutorialCard | 0xff000000u },
        { "strip labels", P::accent, P::accentLabelAlpha, P::faceplate },
        { "empty strip hint", P::infoText, 1.0f, P::faceplate },
        { "mode menu help line", P::menuItemText, 1.0f, P::menuGradientBottom },
    };

    for (const auto& p : pairs)
        EXPECT_GE (contrast (p.text, p.alpha, p.background), 4.5) << p.what;

    // The formula itself: white on black is 21:1, a colour on itself 1:1.
    EXPECT_NEAR (contrast (0xffffffff, 1.0f, 0xff000000), 21.0, 1.0e-9);
    EXPECT_NEAR (contrast (0xff808080, 1.0f, 0xff808080), 1.0, 1.0e-9);
}
