// The history of the user's own edits, kept by the processor's one write path: each action is one
// step whatever it moved, undo and redo restore every parameter exactly and write in gestures,
// and what does not come from the user (automation, state loads) is never recorded.

#include <gtest/gtest.h>

#include "plugin/LucentWeaverProcessor.h"

#include <functional>
#include <random>
#include <vector>

namespace
{
using BP = ParamIDs::BandParam;

struct GestureCount : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    int begins = 0, ends = 0;
};

class EditHistoryTest : public ::testing::Test
{
protected:
    LucentWeaverProcessor processor;
    SettingsWriter& w = processor.settings;

    std::vector<float> all() const
    {
        std::vector<float> v;
        for (auto* p : processor.getParameters())
            v.push_back (p->getValue());
        return v;
    }

    void automate (const juce::String& id, float real)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (real));
    }
};
} // namespace

// Each action below is exactly one step, and undoing it restores everything it moved.
TEST_F (EditHistoryTest, EveryKindOfActionIsOneStep)
{
    const struct
    {
        const char* what;
        std::function<void (SettingsWriter&, LucentWeaverProcessor&)> act;
    } actions[] = {
        { "a knob turn", [] (SettingsWriter& s, LucentWeaverProcessor&) { s.setOnce (s.band (BP::BandGain, 53), 4.0f); } },
        { "a held drag over three bands",
          [] (SettingsWriter& s, LucentWeaverProcessor&)
          {
              s.setHeld (s.global (ParamIDs::selectedBand), 40.0f);
              for (int b : { 40, 41, 42 })
                  for (float g : { 1.0f, 2.0f, 3.0f })
                      s.setHeld (s.band (BP::BandGain, b), g);
              s.setBand (42, { 5.0f, 2.0, BandLimits::LowShelf, 0.3f }, true);
              s.endHeldGestures();
          } },
        { "a type choice (type and Q)",
          [] (SettingsWriter& s, LucentWeaverProcessor&)
          {
              const EditHistory::Action action (s.history());
              s.setOnce (s.band (BP::BandType, 60), (float) BandLimits::Notch);
              s.setOnce (s.band (BP::BandQ, 60), 8.0f);
          } },
        { "a band moved with its settings",
          [] (SettingsWriter& s, LucentWeaverProcessor&)
          {
              const EditHistory::Action action (s.history());
              s.setBand (70, {}, false);
              s.setBand (72, { -6.0f, 1.0, BandLimits::Bell, 0.0f }, false);
          } },
        { "a batch (a preset load)",
          [] (SettingsWriter& s, LucentWeaverProcessor&)
          {
              const SettingsWriter::Batch batch (s);
              for (int b = 0; b < 121; b += 10)
                  s.setOnce (s.band (BP::BandGain, b), -2.0f);
              s.setOnce (s.global (ParamIDs::eqMode), 3.0f);
          } },
        { "an A/B switch",
          [] (SettingsWriter& s, LucentWeaverProcessor& p)
          {
              const EditHistory::Action action (s.history());
              p.abComparison.select (1);
          } },
    };

    for (const auto& a : actions)
    {
        SCOPED_TRACE (a.what);
        LucentWeaverProcessor p;
        auto& s = p.settings;
        // Slot B differs from A, so the switch moves something.
        p.abComparison.select (1);
        s.setOnce (s.band (BP::BandGain, 20), 7.0f);
        p.abComparison.select (0);
        s.history().forget();

        std::vector<float> before;
        for (auto* q : p.getParameters())
            before.push_back (q->getValue());

        a.act (s, p);
        EXPECT_EQ (s.history().numSteps(), 1u);
        ASSERT_TRUE (s.history().undo());
        for (size_t i = 0; i < before.size(); ++i)
            ASSERT_EQ (p.getParameters()[(int) i]->getValue(), before[i]) << "parameter " << i;
        EXPECT_FALSE (s.history().canUndo());
        EXPECT_TRUE (s.history().canRedo());
    }
}

// Random edits of every kind of parameter: undoing them all restores all 491 parameters exactly,
// redoing them all comes back to the end; every value written is inside a gesture.
TEST_F (EditHistoryTest, UndoAndRedoRoundTripEveryParameterExactlyInGestures)
{
    std::mt19937 rng (5);
    std::vector<std::vector<float>> states { all() };

    const auto edit = [&] (juce::RangedAudioParameter* p, float real)
    {
        w.setOnce (p, real);
        if (all() != states.back()) // a value already held records nothing
            states.push_back (all());
    };

    for (int step = 0; step < 40; ++step)
    {
        auto* p = w.band ((BP) (rng() % ParamIDs::kParamsPerBand), (int) (rng() % 121));
        edit (p, p->getNormalisableRange().convertFrom0to1 (std::uniform_real_distribution<float> (0.0f, 1.0f) (rng)));
        if (step % 7 == 0)
            edit (w.global (ParamIDs::vintageConsole), (float) (rng() % 3));
    }
    ASSERT_EQ (w.history().numSteps(), states.size() - 1);

    GestureCount gestures;
    processor.addListener (&gestures);
    for (size_t k = states.size() - 1; k > 0; --k)
    {
        ASSERT_TRUE (w.history().undo());
        ASSERT_EQ (all(), states[k - 1]) << "after undoing step " << k;
    }
    EXPECT_FALSE (w.history().undo());
    for (size_t k = 1; k < states.size(); ++k)
    {
        ASSERT_TRUE (w.history().redo());
        ASSERT_EQ (all(), states[k]) << "after redoing step " << k;
    }
    EXPECT_FALSE (w.history().redo());
    processor.removeListener (&gestures);
    EXPECT_GT (gestures.begins, 0);
    EXPECT_EQ (gestures.begins, gestures.ends);

    // The display engine follows what undo and redo wrote.
    EXPECT_FLOAT_EQ (processor.displayEngine.getBandGain (53), w.bandValue (BP::BandGain, 53));
}

TEST_F (EditHistoryTest, ANewEditClearsRedoAndTheHistoryIsBounded)
{
    w.setOnce (w.band (BP::BandGain, 10), 1.0f);
    w.setOnce (w.band (BP::BandGain, 11), 2.0f);
    ASSERT_TRUE (w.history().undo());
    EXPECT_TRUE (w.history().canRedo());
    w.setOnce (w.band (BP::BandGain, 12), 3.0f);
    EXPECT_FALSE (w.history().canRedo());
    EXPECT_EQ (w.history().numSteps(), 2u);

    for (int i = 0; i < 300; ++i)
        w.setOnce (w.band (BP::BandGain, i % 121), (i % 2) != 0 ? 1.5f : -1.5f);
    EXPECT_EQ (w.history().numSteps(), EditHistory::kMaxSteps);

    // 256 steps that each move every band stay under the memory bound too, oldest dropped first.
    for (int i = 0; i < 300; ++i)
    {
        const SettingsWriter::Batch batch (w);
        for (int b = 0; b < 121; ++b)
            w.setOnce (w.band (BP::BandGain, b), (float) (i % 20) * 0.5f - 5.0f);
    }
    EXPECT_LE (w.history().bytes(), EditHistory::kMaxBytes);
    EXPECT_LE (w.history().numSteps(), EditHistory::kMaxSteps);
}

// Choosing a band, host automation and state loads are not edits of the user's: nothing to undo,
// and a state load forgets what there was.
TEST_F (EditHistoryTest, SelectionAutomationAndStateLoadsAreNotRecorded)
{
    w.setOnce (w.global (ParamIDs::selectedBand), 77.0f);
    automate ("band30", 5.0f);
    automate ("eqMode", 2.0f);
    EXPECT_FALSE (w.history().canUndo());

    w.setOnce (w.band (BP::BandGain, 30), -3.0f);
    EXPECT_TRUE (w.history().canUndo());

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FALSE (w.history().canUndo());
    EXPECT_FALSE (w.history().undo());
    EXPECT_FLOAT_EQ (w.bandValue (BP::BandGain, 30), -3.0f);
}
