#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class WeaverLookAndFeel;

// Where the editor's background pieces go, from its local bounds: two rack plates at the sides,
// the faceplate between them, and on the faceplate the header, the graph block and the control
// block below it.
struct EditorBackgroundLayout
{
    juce::Rectangle<int> leftPlate, rightPlate, faceplate;
    juce::Rectangle<int> header, graphBlock, controlBlock;
    int left = 0;  // faceplate's left edge
    int right = 0; // faceplate's right edge

    // editorHeight is the whole editor's height (the graph block's limit in overlay mode).
    static EditorBackgroundLayout compute (juce::Rectangle<int> bounds, bool overlayMode, int editorHeight);
};

// The three framed panels of the control block in normal mode (program, band, master).
struct ControlPanelLayout
{
    juce::Rectangle<int> program, band, master;

    static ControlPanelLayout compute (juce::Rectangle<int> controlBlock);
};

// What the background painter needs from the editor.
struct EditorBackgroundContext
{
    juce::Rectangle<int> bounds;      // the editor's local bounds
    int editorHeight = 0;
    bool overlayMode = false;         // band knobs float over the graph
    juce::Rectangle<int> activeToggle; // the ACTIVE toggle, in editor coordinates
    const WeaverLookAndFeel& lookAndFeel;
};

// Paints the editor's background, header and control-block frames. The plates and the header
// title are costly to draw, so they are rendered once into images at the device pixel scale and
// blitted with their origins on the device pixel grid; the caches follow scale changes on their
// own and are dropped by invalidate() on resize, GUI scale change and window (re)attachment.
class EditorBackgroundPainter
{
public:
    struct PlateCache
    {
        juce::Image leftPlate, rightPlate, faceplate;
        bool valid = false;
        float scale = 0.0f;
    };

    struct TitleCache
    {
        juce::Image image; // rendered at `scale`, twice the device scale
        bool valid = false;
        juce::Rectangle<int> rect;
        float scale = 0.0f;
        // image drawn down to the device scale once, so that repaints of the header (every
        // editor tick) blit it instead of resampling the large render each time
        juce::Image deviceImage;
        float deviceScale = 0.0f;
    };

    using GraphPainter = std::function<void (juce::Graphics&, juce::Rectangle<int>)>;

    // Everything in order: panels, seams, header, graph (through paintGraph) and control block;
    // each block is skipped when the clip region misses it.
    void paint (juce::Graphics& g, const EditorBackgroundContext& context, const GraphPainter& paintGraph);

    void paintPanels (juce::Graphics& g, const EditorBackgroundLayout& layout, const WeaverLookAndFeel& lookAndFeel);
    static void paintSeams (juce::Graphics& g, const EditorBackgroundLayout& layout);
    void paintHeader (juce::Graphics& g, const EditorBackgroundLayout& layout, const WeaverLookAndFeel& lookAndFeel);
    static void paintControlPanel (juce::Graphics& g, juce::Rectangle<int> area, const EditorBackgroundContext& context);

    void invalidate() noexcept;

    const PlateCache& getPlateCache() const noexcept { return plateCache; }
    const TitleCache& getTitleCache() const noexcept { return titleCache; }

    // The physical pixel scale of g's context, never below 0.5.
    static float deviceScale (juce::Graphics& g);

    static constexpr const char* kTitle = "VELA EQ";
    static constexpr const char* kSubtitle = "121-BAND MUSICAL EQUALIZER";

private:
    void rebuildPlateCache (const EditorBackgroundLayout& layout, const WeaverLookAndFeel& lookAndFeel, float scale);
    void rebuildTitleCache (const EditorBackgroundLayout& layout, const WeaverLookAndFeel& lookAndFeel, float renderScale,
                            float pixelScale);

    PlateCache plateCache;
    TitleCache titleCache;
};
