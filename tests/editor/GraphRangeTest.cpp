// The graph's range: chosen from its switch, kept with the editor's properties, and wide enough
// to show a cut's curve; the axis labels stay readable over a curve clamped at the plot's foot.

#include "tests/editor/EditorTestAccess.h"
#include "editor/graph/GraphGeometry.h"
#include "plugin/StateProperties.h"
#include "tests/editor/EditorTestKit.h"

using namespace EditorTestKit;

namespace
{
class GraphRange : public OpenEditorFixture
{
protected:
    void beforeOpening() override
    {
        // A 12 dB/oct Low Cut at 65 Hz: about -15 dB at 25 Hz, below the default range's foot.
        setParameter ("bandType20", 4.0f);
        setParameter ("bandQ20", 0.707f);
        setParameter ("bandSlope20", 0.0f);
    }

    // The drawn curve's y at a frequency, once its easing has settled.
    float curveYAt (double hz)
    {
        for (int i = 0; i < 20; ++i)
        {
            advance (50.0);
            snapshot();
        }

        const auto area = access().layout().graphArea;
        return access().graph().curveYAt (GraphGeometry::freqToX (area, hz), -1.0f);
    }
};
} // namespace

TEST_F (GraphRange, IsChosenKeptWithTheSessionAndShowsADeepCut)
{
    const auto area = access().layout().graphArea;
    EXPECT_EQ (access().graphRange(), 12.0f);
    EXPECT_EQ (access().rangeButton().getButtonText(), juce::String (juce::CharPointer_UTF8 ("\xc2\xb1" "12 dB")));
    EXPECT_NEAR (curveYAt (25.0), area.getBottom(), 0.5f);   // clamped at the foot

    access().chooseGraphRange (36.0f);
    EXPECT_EQ (access().rangeButton().getButtonText(), juce::String (juce::CharPointer_UTF8 ("\xc2\xb1" "36 dB")));
    EXPECT_EQ ((double) processor->apvts.state.getProperty (StateProperties::graphRange), 36.0);
    const auto deep = curveYAt (25.0);
    EXPECT_LT (deep, area.getBottom() - 20.0f);
    EXPECT_GT (deep, area.getCentreY() + 20.0f);

    // A view setting: the sound and the host see nothing of it.
    EXPECT_TRUE (written().empty());

    closeEditor();
    openEditor();
    EXPECT_EQ (access().graphRange(), 36.0f);

    // A damaged stored value opens at the default.
    closeEditor();
    setProperty (StateProperties::graphRange, "wide");
    openEditor();
    EXPECT_EQ (access().graphRange(), 12.0f);
}

// Where a cut's curve lies clamped along the foot of the plot, the frequency labels are drawn over
// it on the plate's colour: no pixel of the label boxes carries the curve's blue.
TEST_F (GraphRange, ClampedCurveNeverCoversAFrequencyLabel)
{
    setParameter ("bandType100", 3.0f); // and a steep High Cut, so the curve runs along the foot at both ends
    setParameter ("bandSlope100", 1.0f);
    tick();
    const auto image = snapshot();
    const auto area = access().layout().graphArea;

    for (const double hz : { 20.0, 50.0, 10000.0, 20000.0 })
    {
        const auto x = GraphGeometry::freqToX (area, hz);
        const juce::Rectangle<int> box ((int) x - 5, (int) area.getBottom() - 11, 10, 7);
        int blue = 0;
        for (int py = box.getY(); py < box.getBottom(); ++py)
            for (int px = juce::jmax (0, box.getX()); px < juce::jmin (image.getWidth(), box.getRight()); ++px)
            {
                const auto c = image.getPixelAt (px, py);
                blue += (int) c.getBlue() - (int) c.getRed() > 40 ? 1 : 0;
            }
        EXPECT_EQ (blue, 0) << hz << " Hz";
    }
}
