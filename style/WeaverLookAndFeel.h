#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "style/VelaPalette.h"
#include "style/VelaStyleResources.h"

// The editor's look: a near-black instrument panel with one light-blue accent, Archivo in three
// weights, round knobs with an accent arc, bevelled key caps, grain-textured plates and our own
// pop-up menus and tooltips. The editor owns one, installs it on its components and also calls
// the plate, key-cap, knob and legend routines directly when it paints.
//
// Buttons read five component properties the editor sets on them:
//   "wrenUtil"      (bool)   flat utility button: highlight only when hovered or pressed
//   "wrenHitPadY"   (number) vertical padding of a utility button's highlight
//   "wrenGlyph"     (text)   "reset" draws the RST legend
//   "velaGlyph"     (text)   "overlay" draws the overlay icon
//   "velaLitWhenOn" (bool)   a utility button's legend in the accent while it is toggled on
// Labels whose component ID is "knobTitle" or "knobValue" get the knob legend styles.
class WeaverLookAndFeel : public juce::LookAndFeel_V4
{
public:
    WeaverLookAndFeel();
    ~WeaverLookAndFeel() override;

    //==============================================================================
    // Palette, fixed at construction.
    const juce::Colour faceplate { VelaPalette::faceplate };
    const juce::Colour shade1 { VelaPalette::shade1 };
    const juce::Colour shade2 { VelaPalette::shade2 };
    const juce::Colour wood1 { VelaPalette::wood1 };
    const juce::Colour wood2 { VelaPalette::wood2 };
    const juce::Colour wood3 { VelaPalette::wood3 };
    const juce::Colour wood4 { VelaPalette::wood4 };
    const juce::Colour wood5 { VelaPalette::wood5 };
    const juce::Colour grey1 { VelaPalette::grey1 };
    const juce::Colour grey2 { VelaPalette::grey2 };
    const juce::Colour grey3 { VelaPalette::grey3 };
    const juce::Colour grey4 { VelaPalette::grey4 };
    const juce::Colour line { VelaPalette::line };
    const juce::Colour accent { VelaPalette::accent };
    const juce::Colour accentDeep { VelaPalette::accentDeep };
    const juce::Colour accentPale { accent.interpolatedWith (juce::Colour (VelaPalette::white),
                                                             VelaPalette::accentPaleAmount) };
    const juce::Colour white { VelaPalette::white };
    const juce::Colour text { VelaPalette::text };
    const juce::Colour textDim { VelaPalette::textDim };
    const juce::Colour textDark { VelaPalette::textDark };
    const juce::Colour black { VelaPalette::black };
    const juce::Colour shade3 { VelaPalette::shade3 };
    const juce::Colour shade4 { VelaPalette::shade4 };
    const juce::Colour accentSoft { accent.withAlpha (VelaPalette::accentSoftAlpha) };
    const juce::Colour accentHalf { accent.withAlpha (VelaPalette::accentHalfAlpha) };

    // Highlight colour shared by the whole process (not tied to one editor).
    static inline const juce::Colour kWrenHotPink { VelaPalette::hotPink };

    //==============================================================================
    // Typefaces from the embedded Archivo files, created once for all the look and feels alive
    // (see VelaStyleResources). Null only if the embedded data is unreadable.
    static juce::Typeface::Ptr getUiRegularTypeface();
    static juce::Typeface::Ptr getUiMediumTypeface();
    static juce::Typeface::Ptr getUiSemiBoldTypeface();

    static juce::Font getValueFont (float height);       // Regular
    static juce::Font getCustomLabelFont (float height); // Medium
    static juce::Font velaLabelFont();                   // Medium 10.5, kerning 0.08
    static juce::Font getTooltipFont();                  // Medium 11
    static juce::Font getSectionHeaderFont();            // Medium 12

    // The embedded rack plate map (red: tint, green: whitening, blue: darkening); an invalid
    // image when the data cannot be decoded.
    static juce::Image velaPlateMap();

    //==============================================================================
    // Routines the editor calls directly.
    void drawVelaKnob (juce::Graphics& g, float x, float y, float width, float height,
                       float proportion, float startAngle, float endAngle) const;
    void paintKeyCap (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                      bool isDown, bool isHighlighted) const;
    void paintFaceplate (juce::Graphics& g, juce::Rectangle<float> area) const;
    // mirror non-zero: the plate map is read right to left (the right-hand plate).
    void paintVelaRackPlate (juce::Graphics& g, juce::Rectangle<float> area, int mirror) const;
    // The same from a given map; an invalid map gives the plain faceplate fill.
    void paintVelaRackPlate (juce::Graphics& g, juce::Rectangle<float> area, int mirror,
                             const juce::Image& plateMap) const;
    void paintSilkscreen (juce::Graphics& g, const juce::Path& path, float shadowOffsetY) const;

    // Box-filter downsample to width x height, into a new ARGB image (straight averages of
    // un-premultiplied colour; RGB sources count as opaque, single-channel ones as alpha).
    static juce::Image areaDownsample (const juce::Image& source, int width, int height);

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

private:
    // Keeps the shared typefaces and plate map alive as long as this look and feel.
    juce::SharedResourcePointer<VelaStyleResources> resources;

    void drawUtilityButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) const;
    void drawKeyCapButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) const;
    void drawPlainButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) const;
    void drawRaisedKeyCap (juce::Graphics&, juce::Button&, juce::Colour colour, bool highlighted, bool down) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WeaverLookAndFeel)
};
