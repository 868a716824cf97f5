// FIND in the real editor: the live finder marks a ringing note while the host plays, hovering
// names it, a click cuts that band (Alt-click: a notch) as one step of the history, and FIND off
// stops the finder.

#include "tests/editor/EditorTestAccess.h"
#include "tests/analysis/AnalysisTestSignals.h"
#include "tests/editor/EditorTestKit.h"

using namespace EditorTestKit;

namespace
{
constexpr double kRate = 48000.0;

class FindResonances : public OpenEditorFixture
{
protected:
    void beforeOpening() override
    {
        processor->setRateAndBufferSizeDetails (kRate, 512);
        processor->prepareToPlay (kRate, 512);
    }

    // The host plays pink noise with steady tones at A4 and E6, well over the noise, until the
    // markers show both (or time runs out).
    bool playUntilMarked()
    {
        auto x = AnalysisTestSignals::pinkNoise (kRate, 18, 1, 0.05, 11);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += (float) (0.05 * (std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) i / kRate)
                                     + std::sin (2.0 * juce::MathConstants<double>::pi * 1318.51 * (double) i / kRate)));
        juce::AudioBuffer<float> b (2, 512);
        juce::MidiBuffer midi;
        size_t at = 0;
        for (int block = 0; block < 2000; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                b.copyFrom (ch, 0, x.data() + at, 512);
            at = (at + 512) % (x.size() - 512);
            processor->processBlock (b, midi);
            if (block % 8 == 0)
            {
                juce::Thread::sleep (5);
                tick();
                auto& m = access().resonanceMarkers();
                if (m.prominenceOf (53) > 6.0f && m.prominenceOf (72) > 6.0f)
                    return true;
            }
        }
        return false;
    }

    juce::Point<float> markerCentre (int band)
    {
        return ResonanceMarkers::markerBounds (access().graphArea(), band, 0.5f).getCentre();
    }
};
} // namespace

TEST_F (FindResonances, AMarkedNoteIsCutWithOneClick)
{
    EXPECT_FALSE (processor->inputTap.isFinding());
    access().findButton().triggerClick();
    pumpMessages (10);
    ASSERT_TRUE (processor->inputTap.isFinding());

    ASSERT_TRUE (playUntilMarked());
    for (int i = 0; i < 10; ++i)
        tick(); // the markers ease in

    // Hovering names the note and how far it stands out.
    const auto at = markerCentre (53);
    editor->mouseMove (Mouse::event (*editor, at, at, {}));
    EXPECT_EQ (access().resonanceMarkers().getHovered(), 53);
    EXPECT_TRUE (access().resonanceMarkers().describe (53).startsWith (juce::String (juce::CharPointer_UTF8 ("A4 \xc2\xb7 440 Hz \xc2\xb7 "))));
    EXPECT_TRUE (access().resonanceMarkers().describe (53).endsWith ("dB above its neighbours"));

    recorder.events.clear();
    const auto expected = access().resonanceMarkers().cutGainDb (53);
    EXPECT_LT (expected, -4.0f);
    editor->mouseDown (Mouse::event (*editor, at, at, juce::ModifierKeys::leftButtonModifier));
    editor->mouseUp (Mouse::event (*editor, at, at, {}));
    pumpMessages (10);
    EXPECT_FLOAT_EQ (realValue ("band53"), expected);
    EXPECT_NEAR (realValue ("bandQ53"), ResonanceMarkers::kCutQ, 1.0e-3f);
    EXPECT_FLOAT_EQ (realValue ("bandType53"), 0.0f);
    EXPECT_EQ (recorder.checkBalanced(), "");
    EXPECT_EQ (processor->settings.history().numSteps(), 1u);

    // Alt-click: a notch.
    const auto other = markerCentre (72);
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    editor->mouseDown (Mouse::event (*editor, other, other, alt));
    editor->mouseUp (Mouse::event (*editor, other, other, {}));
    pumpMessages (10);
    EXPECT_FLOAT_EQ (realValue ("bandType72"), (float) BandLimits::Notch);
    EXPECT_EQ (processor->settings.history().numSteps(), 2u);

    // Undo takes the notch back, then the cut.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FLOAT_EQ (realValue ("bandType72"), 0.0f);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FLOAT_EQ (realValue ("band53"), 0.0f);

    access().findButton().triggerClick();
    pumpMessages (10);
    EXPECT_FALSE (processor->inputTap.isFinding());
}
