#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The backing the band knobs float on in overlay mode. Paints only.
class VelaBandPanel : public juce::Component
{
public:
    VelaBandPanel();
    void paint (juce::Graphics&) override;
};
