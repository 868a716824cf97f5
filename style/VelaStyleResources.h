#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The typefaces and the rack plate map the look draws with, made once and shared by every
// WeaverLookAndFeel alive. Each look and feel holds a juce::SharedResourcePointer to it, so the
// set is created with the first editor and deleted with the last one, while JUCE and its leak
// counters are still up: function-local statics would outlive them (glyph and path leak reports)
// and juce::ImageCache would leave its timer running at shutdown.
class VelaStyleResources
{
public:
    VelaStyleResources();

    // Null only if the embedded data is unreadable.
    const juce::Typeface::Ptr regular;
    const juce::Typeface::Ptr medium;
    const juce::Typeface::Ptr semiBold;

    // Red: tint, green: whitening, blue: darkening; invalid if the data cannot be decoded.
    const juce::Image plateMap;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelaStyleResources)
};
