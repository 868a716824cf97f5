// The MATCH card's flow in the real editor: a reference from a file (decoded off the message
// thread), the track learnt from the input while audio plays, the preview on the graph, and Apply
// as one step of the history with every write in a gesture. Bad input gets one line and changes
// nothing.

#include "tests/editor/EditorTestAccess.h"
#include "analysis/InputTap.h"
#include "tests/editor/EditorTestKit.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <random>

using namespace EditorTestKit;

namespace
{
constexpr double kRate = 48000.0;

// Noise, made darker or brighter by a one-pole filter, so a reference and a track differ.
std::vector<float> noise (double seconds, float pole, unsigned seed)
{
    std::vector<float> x ((size_t) (seconds * kRate));
    std::mt19937 random (seed);
    std::normal_distribution<float> n (0.0f, 0.1f);
    float y = 0.0f;
    for (auto& s : x)
        s = y = pole * y + (1.0f - std::abs (pole)) * n (random) * 3.0f;
    return x;
}

juce::File writeWav (const juce::File& file, const std::vector<float>& samples)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), kRate, 1, 24, {}, 0));
    const float* channels[] = { samples.data() };
    writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    return file;
}

class MatchCardFlow : public OpenEditorFixture
{
protected:
    void beforeOpening() override
    {
        processor->setRateAndBufferSizeDetails (kRate, 512);
        processor->prepareToPlay (kRate, 512);
    }

    MatchCard& card() { return access().matchCard(); }
    MatchSession& session() { return *card().getSession(); }

    // Polls (the editor's timer) until the card has nothing under way.
    void settle()
    {
        for (int i = 0; i < 300 && (session().isLoading() || session().learning().has_value()); ++i)
        {
            juce::Thread::sleep (10);
            tick();
        }
        tick();
    }

    // The host plays `x` through the plug-in (both channels).
    void play (const std::vector<float>& x)
    {
        juce::AudioBuffer<float> b (2, 512);
        juce::MidiBuffer midi;
        for (size_t at = 0; at < x.size(); at += 512)
        {
            const auto n = (int) std::min<size_t> (512, x.size() - at);
            juce::AudioBuffer<float> piece (b.getArrayOfWritePointers(), 2, 0, n);
            for (int ch = 0; ch < 2; ++ch)
                piece.copyFrom (ch, 0, x.data() + at, n);
            processor->processBlock (piece, midi);
            if ((at / 512) % 64 == 0)
                juce::Thread::sleep (2);
        }
    }

    juce::TemporaryFile folder { "vela-match" };
};
} // namespace

TEST_F (MatchCardFlow, AReferenceFileAndTheLearntTrackApplyAsOneStep)
{
    folder.getFile().createDirectory();
    access().openMatchCard();
    ASSERT_TRUE (card().isVisible());
    EXPECT_FALSE (card().applyButton.isEnabled());

    card().chooseReferenceFile (writeWav (folder.getFile().getChildFile ("bright.wav"), noise (4.0, -0.6f, 1)));
    settle();
    ASSERT_TRUE (session().reference().has_value()) << session().message();
    EXPECT_EQ (session().reference()->label, "bright.wav");
    EXPECT_NEAR (session().reference()->countedSeconds, 4.0, 0.11);

    card().learnTrackButton.triggerClick();
    pumpMessages (10);
    ASSERT_EQ (session().learning(), MatchSession::Side::Track);
    EXPECT_EQ (card().learnTrackButton.getButtonText(), "Stop");
    play (noise (3.0, 0.6f, 2));
    card().learnTrackButton.triggerClick();
    pumpMessages (10);
    settle();
    ASSERT_TRUE (session().track().has_value()) << session().message();
    ASSERT_TRUE (session().fit().has_value());
    EXPECT_TRUE (card().applyButton.isEnabled());

    // The track is dark and the reference bright: the fit lifts the top against the bottom.
    const auto& fit = *session().fit();
    EXPECT_GT (fit.curve[100] - fit.curve[30], 6.0);

    // Half the amount: half the curve.
    const auto full = fit.curve[100] - fit.curve[30];
    card().amountSlider.setValue (50.0);
    pumpMessages (10);
    EXPECT_NEAR (session().fit()->curve[100] - session().fit()->curve[30], 0.5 * full, 0.1 * full);

    const auto gains = session().fit()->gains;
    recorder.events.clear();
    card().applyButton.triggerClick();
    pumpMessages (10);
    EXPECT_FALSE (card().isVisible());
    EXPECT_EQ (recorder.checkBalanced(), "");
    EXPECT_EQ (processor->settings.history().numSteps(), 1u);
    for (const int b : { 10, 30, 53, 80, 100, 115 })
        EXPECT_NEAR (realValue ("band" + juce::String (b)), gains[(size_t) b], 1.0e-4f) << b;
    EXPECT_GT (gains[100], gains[30]);
    EXPECT_NEAR (realValue ("bandQ100"), (float) MatchFit::kQ, 1.0e-3f);
    EXPECT_FLOAT_EQ (realValue ("eqMode"), 0.0f);

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FLOAT_EQ (realValue ("band100"), 0.0f);
    EXPECT_NEAR (realValue ("bandQ100"), (float) BandLimits::kDefaultQ, 1.0e-3f);
}

TEST_F (MatchCardFlow, BadInputGetsOneLineAndChangesNothing)
{
    folder.getFile().createDirectory();
    setParameter ("band60", 3.0f);
    recorder.events.clear();
    access().openMatchCard();

    const auto text = folder.getFile().getChildFile ("notes.wav");
    text.replaceWithText ("not audio at all");
    card().chooseReferenceFile (text);
    settle();
    EXPECT_FALSE (session().reference().has_value());
    EXPECT_TRUE (session().message().contains ("cannot read audio")) << session().message();

    card().chooseReferenceFile (writeWav (folder.getFile().getChildFile ("short.wav"), noise (0.5, 0.0f, 3)));
    settle();
    EXPECT_FALSE (session().reference().has_value());
    EXPECT_TRUE (session().message().contains ("too little audio")) << session().message();

    // Learning silence.
    card().learnReferenceButton.triggerClick(); // a click arrives as a message
    pumpMessages (10);
    ASSERT_EQ (session().learning(), MatchSession::Side::Reference);
    play (std::vector<float> ((size_t) kRate, 0.0f));
    card().learnReferenceButton.triggerClick();
    pumpMessages (10);
    settle();
    EXPECT_FALSE (session().reference().has_value());
    EXPECT_TRUE (session().message().contains ("silent")) << session().message();

    // Escape cancels: nothing was written.
    EXPECT_TRUE (card().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (card().isVisible());
    EXPECT_TRUE (written().empty());
    EXPECT_FLOAT_EQ (realValue ("band60"), 3.0f);
}
