#pragma once

// The editor test kit: a real processor and editor on an X display, a gesture recorder, synthetic
// mouse input, colour probes on both drawing paths, an injectable clock and private preset and
// configuration folders.

#include "tests/editor/EditorTestAccess.h"
#include "editor/LucentWeaverEditor.h"
#include "plugin/LucentWeaverProcessor.h"
#include "tools/xgrab/XWindowGrab.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace EditorTestKit
{
// Runs the message loop (JUCE's timers, async calls, window events, repaints) for the given
// real time. Editor tests move the editor's own clock instead (EditorFixture::advance).
void pumpMessages (int milliseconds);
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs);
// Handles every message already posted, without waiting for more.
void dispatchPending();

bool hasDisplay();

// What the host would record: every value change, and gesture begins and ends, by index.
struct GestureRecorder : juce::AudioProcessorListener
{
    enum class Kind { Begin, Value, End };

    struct Event
    {
        Kind kind;
        int index;
        float value;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    int countValues() const;
    // Empty when every value change lies inside an open gesture of its own parameter and every
    // gesture that opened has closed; otherwise says what is wrong.
    std::string checkBalanced() const;

    std::vector<Event> events;
};

// Sets or clears an environment variable for the scope.
class ScopedEnv
{
public:
    ScopedEnv (const char* name, const char* value);
    ~ScopedEnv();

private:
    std::string name;
    std::optional<std::string> previous;
};

// Mouse events as a user's pointer would deliver them to a component.
struct Mouse
{
    static juce::MouseEvent event (juce::Component& target, juce::Point<float> position, juce::Point<float> downPosition,
                                   juce::ModifierKeys mods, int clicks = 1, bool dragged = false);
    static void press (juce::Component&, juce::Point<float>, bool rightButton = false);
    // Press at `from`, drag in steps to `to`, optionally release.
    static void drag (juce::Component&, juce::Point<float> from, juce::Point<float> to, bool release = true);
};

// Holds the editor the way a host's window does: follows the editor's scaled size whenever the
// editor reports a change.
class HostWindow : public juce::Component
{
public:
    HostWindow() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void childBoundsChanged (juce::Component* child) override;
    void hold (juce::Component& editor);
};

class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the editor; on screen it sits in a desktop window, as a host's window would hold it.
    // The editor runs on the fixture's manual clock: its timers fire only as a test advances it.
    void openEditor (bool onScreen = true);
    void closeEditor();

    // Sets a parameter as the host would (outside the recorder's view when quiet).
    void setParameter (const juce::String& id, float realValue);
    float realValue (const juce::String& id) const;
    int indexOf (const juce::String& id) const;
    // The parameters the recorder saw written, by index, in order of first write.
    std::vector<int> written() const;
    void setProperty (const juce::Identifier& id, const juce::var& value);

    // Moves the editor's clock on by `ms`: its timers fire as they fall due (the 33 ms poll, the
    // panels' refresh, the tutorial's start...), each followed by the messages it posted.
    void advance (double ms);
    // One poll of the editor.
    void tick() { advance (33.0); }
    EditorTestAccess access() { return EditorTestAccess (*editor); }

    // The editor's pixels: software paint into an image, or what the X window shows.
    juce::Image snapshot (float scale = 1.0f);
    XWindowGrab::Pixels grabWindow();

    std::unique_ptr<LucentWeaverProcessor> processor;
    std::unique_ptr<LucentWeaverEditor> editor;
    std::unique_ptr<HostWindow> window;
    GestureRecorder recorder;
    juce::File presetFolder;
    // A private configuration folder; it holds the tutorial's marker, so the tutorial does not
    // start by itself unless a test deletes it.
    juce::File configFolder;
    ManualEditorClock clock;
    std::unique_ptr<ScopedEnv> keepOpenGL;
};

// The usual GUI test: skipped without a display; otherwise the editor is open on screen, with
// what beforeOpening() set up first, and the recorder starts empty.
class OpenEditorFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no X display";
        EditorFixture::SetUp();
        beforeOpening();
        openEditor();
        recorder.events.clear();
    }

    virtual void beforeOpening() {}
};

// The display engine against a fresh engine synced from the parameters' current values: equal,
// band for band, in every published snapshot (type, mode, mode-adjusted Q, gain, slope, flatness,
// stage coefficients, and the response at a spread of frequencies).
::testing::AssertionResult displayMatchesParameters (const LucentWeaverProcessor&);

// Colours equal within a tolerance per channel (anti-aliasing, rounding of blends).
::testing::AssertionResult coloursClose (juce::Colour actual, juce::Colour expected, int tolerance);
juce::Colour pixel (const XWindowGrab::Pixels&, int x, int y);
} // namespace EditorTestKit
