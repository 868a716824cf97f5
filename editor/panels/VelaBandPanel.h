#pragma once

#include "editor/LucentWeaverEditor.h"

// The backing the band knobs float on in overlay mode. Paints only.
class LucentWeaverEditor::VelaBandPanel : public juce::Component
{
public:
    VelaBandPanel();
    void paint (juce::Graphics&) override;
};
