/*
 * Implements the editor test kit: one JUCE GUI session for the whole binary, helpers that drain
 * the message queue, a parameter-gesture recorder and its balance check, scoped environment
 * variables, synthetic mouse input, a host-like window, the EditorFixture lifecycle, and probes
 * for the display engine and for pixels. The fixture creates the processor with the recorder
 * listening in SetUp, builds the editor on private folders and a manual clock in openEditor, and
 * moves time through advance, which drains pending messages after each clock slice. TearDown
 * closes the editor before it releases the processor.
 */
#include "tests/editor/EditorTestKit.h"

#include "engine/BandDesignRules.h"
#include "engine/BandResponseSnapshot.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace juce
{
// JUCE's own one-message dispatch (the plug-in code is built without modal loops).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// One JUCE GUI session for the whole test binary: X connections do not like being torn down
// and rebuilt between tests.
struct JuceGuiEnvironment : ::testing::Environment
{
    // Runs once before any test and brings up JUCE's GUI session for the whole run.
    void SetUp() override
    {
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        XWindowGrab::ignoreErrors();
    }
    // Shuts JUCE down only after every test has finished.
    void TearDown() override { juce.reset(); }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

// Registering at static initialisation hands the environment to googletest, which owns it; the
// variable only exists to make the call.
[[maybe_unused]] auto* const juceEnvironment = ::testing::AddGlobalTestEnvironment (new JuceGuiEnvironment);
} // namespace

namespace EditorTestKit
{
// Runs by real time, not the manual clock. Each message is dispatched without blocking, and a 1 ms
// sleep on an empty queue keeps the loop from spinning. A long message can overrun the end time.
void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// The condition is checked before each pump, so a condition that already holds returns true
// without pumping. After the deadline passes, one more check happens before the function gives up
// with false.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;

        pumpMessages (5);
    }

    return true;
}

// Stops at the first empty poll. Messages posted while draining are handled in the same call, so a
// handler that keeps re-posting would keep this loop going.
void dispatchPending()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// A display counts as present only when DISPLAY is set and not empty.
bool hasDisplay()
{
    const auto* d = std::getenv ("DISPLAY");
    return d != nullptr && *d != 0;
}

// Each listener callback appends one event in the order it arrives; begin and end events carry a
// value of 0.
void GestureRecorder::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    events.push_back ({ Kind::Value, index, value });
}

void GestureRecorder::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    events.push_back ({ Kind::Begin, index, 0.0f });
}

void GestureRecorder::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    events.push_back ({ Kind::End, index, 0.0f });
}

int GestureRecorder::countValues() const
{
    int n = 0;

    for (const auto& e : events)
        n += e.kind == Kind::Value ? 1 : 0;

    return n;
}

// Keeps an open count per parameter index; std::map's operator[] starts an unseen index at 0.
// Example: Begin 5, Value 5, End 5 runs the count 1, 1, 0 and reports nothing, whereas a Value 5
// before any Begin is reported as written outside a gesture.
std::string GestureRecorder::checkBalanced() const
{
    std::map<int, int> open;
    std::ostringstream problems;

    for (size_t i = 0; i < events.size(); ++i)
    {
        const auto& e = events[i];

        if (e.kind == Kind::Begin)
        {
            // The post-increment compares the count from before this begin, so only a second open
            // begin is reported.
            if (open[e.index]++ > 0)
                problems << "event " << i << ": gesture on parameter " << e.index << " opened twice; ";
        }
        else if (e.kind == Kind::End)
        {
            // An unmatched end is reported and still decrements, leaving the count negative until
            // a later begin raises it again.
            if (open[e.index]-- <= 0)
                problems << "event " << i << ": gesture on parameter " << e.index << " ended without a begin; ";
        }
        else if (open[e.index] <= 0)
        {
            problems << "event " << i << ": parameter " << e.index << " written outside a gesture; ";
        }
    }

    // Only positive counts are left open here; negative ones were already reported when their end
    // arrived.
    for (const auto& [index, count] : open)
        if (count > 0)
            problems << "gesture on parameter " << index << " never ended; ";

    // An empty string means a balanced log.
    return problems.str();
}

// Copies any current value into `previous` before changing it. A null value unsets the variable;
// otherwise it is overwritten.
ScopedEnv::ScopedEnv (const char* n, const char* value) : name (n)
{
    if (const auto* old = std::getenv (n))
        previous = old;

    if (value != nullptr)
        setenv (n, value, 1);
    else
        unsetenv (n);
}

// The optional tells "was unset" apart from "was set to the empty string", so either state is
// restored exactly.
ScopedEnv::~ScopedEnv()
{
    if (previous)
        setenv (name.c_str(), previous->c_str(), 1);
    else
        unsetenv (name.c_str());
}

// The event comes from the main mouse source, with default pressure and zero orientation, rotation
// and tilt. The target is both event component and originator, and the event time and mouse-down
// time are both now. Positions are in the target's own coordinates.
juce::MouseEvent Mouse::event (juce::Component& target, juce::Point<float> position, juce::Point<float> downPosition,
                               juce::ModifierKeys mods, int clicks, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now,
                             downPosition, now, clicks, dragged);
}

// The component's handlers are called directly, with no hit testing. The down carries the chosen
// button, and the up at the same point carries no buttons, as a release does.
void Mouse::press (juce::Component& target, juce::Point<float> at, bool rightButton)
{
    const auto button = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    target.mouseDown (event (target, at, at, juce::ModifierKeys (button)));
    target.mouseUp (event (target, at, at, juce::ModifierKeys()));
}

// The six drag events lie at i/6 of the way, so the last one lands exactly on `to`. From (0,0) to
// (60,0) they fall at x 10, 20, ... 60, each with the left button held and `from` as the down
// position.
void Mouse::drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, bool release)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    target.mouseDown (event (target, from, from, left));

    constexpr int steps = 6;

    for (int i = 1; i <= steps; ++i)
        target.mouseDrag (event (target, from + (to - from) * ((float) i / steps), from, left, 1, true));

    // Without a release the component is left in the middle of a drag.
    if (release)
        target.mouseUp (event (target, to, from, juce::ModifierKeys(), 1, true));
}

// Sizes the window to the child's bounds as seen in the window's coordinates, so a scaling
// transform on the editor shows up: 1280 x 720 at 1.25 becomes 1600 x 900. Fractional edges are
// rounded outward.
void HostWindow::childBoundsChanged (juce::Component* child)
{
    if (child != nullptr)
        setSize (getLocalArea (child, child->getLocalBounds()).getSmallestIntegerContainer().getWidth(),
                 getLocalArea (child, child->getLocalBounds()).getSmallestIntegerContainer().getHeight());
}

// Places the editor at the origin and sizes the window at once, instead of waiting for the
// editor's next bounds change.
void HostWindow::hold (juce::Component& editor)
{
    addAndMakeVisible (editor);
    editor.setTopLeftPosition (0, 0);
    childBoundsChanged (&editor);
}

void EditorFixture::SetUp()
{
    // The test display's OpenGL is Mesa's software rasteriser, where the editor would leave
    // OpenGL a moment after opening: tests choose their painting path themselves.
    keepOpenGL = std::make_unique<ScopedEnv> ("WRENEQ_GL", "1");
    // Created after the environment variable is set, and attached to the recorder before any test
    // can write a parameter.
    processor = std::make_unique<LucentWeaverProcessor>();
    processor->addListener (&recorder);
    // createTempFile yields a unique path that does not exist yet; createDirectory then turns it
    // into a folder.
    presetFolder = juce::File::createTempFile ("vela-editor-presets");
    presetFolder.createDirectory();
    configFolder = juce::File::createTempFile ("vela-editor-config");
    configFolder.getChildFile ("wreneq").createDirectory();
    // The tutorial marker file goes inside the private config folder.
    configFolder.getChildFile ("wreneq").getChildFile ("tutorial.seen").replaceWithText ("seen");
}

// The editor is closed before the processor it was built on is destroyed. Read-only flags are
// cleared recursively so a test that locked the config folder still lets it be deleted, and the
// environment variable is restored last.
void EditorFixture::TearDown()
{
    closeEditor();
    processor->removeListener (&recorder);
    processor.reset();
    presetFolder.deleteRecursively();
    configFolder.setReadOnly (false, true);
    configFolder.deleteRecursively();
    keepOpenGL.reset();
}

// Both folders and a pointer to the fixture's own clock go to the editor; the clock outlives the
// editor because closeEditor runs before the fixture is destroyed.
void EditorFixture::openEditor (bool onScreen)
{
    LucentWeaverEditor::Environment env;
    env.userPresetFolder = presetFolder;
    env.configFolder = configFolder;
    env.clock = &clock;
    editor = std::make_unique<LucentWeaverEditor> (*processor, std::move (env));

    if (onScreen)
    {
        window = std::make_unique<HostWindow>();
        window->hold (*editor);
        window->addToDesktop (0);
        window->setVisible (true);
        // ASSERT_TRUE returns from this function on failure, so the initial advance is skipped for
        // a window that never showed.
        ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing() && editor->getPeer() != nullptr; }, 5000))
            << "the window never showed";
    }

    // The first polls bring the display engine in step; on screen, the repaints after attaching.
    advance (150.0);
}

// Moves time in slices of at most 5 ms, draining messages after each one: 12 ms runs as 5, 5 and
// 2. A zero or negative `ms` does nothing.
void EditorFixture::advance (double ms)
{
    for (double done = 0.0; done < ms;)
    {
        const auto step = std::min (5.0, ms - done);
        clock.advance (step);
        done += step;
        dispatchPending();
    }
}

// Does nothing without an editor. The editor is destroyed before the window that holds it, and
// then 20 ms of real-time pumping lets the window teardown messages run.
void EditorFixture::closeEditor()
{
    if (editor == nullptr)
        return;

    editor.reset();
    window.reset();
    pumpMessages (20);
}

// The id must name an existing parameter. The real value is converted to the normalised range, and
// the listener notification reaches the recorder as a Value event with no gesture around it.
void EditorFixture::setParameter (const juce::String& id, float value)
{
    auto* p = processor->apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// The inverse of setParameter's conversion: the normalised value mapped back to the real range.
float EditorFixture::realValue (const juce::String& id) const
{
    auto* p = processor->apvts.getParameter (id);
    return p->convertFrom0to1 (p->getValue());
}

int EditorFixture::indexOf (const juce::String& id) const
{
    return processor->apvts.getParameter (id)->getParameterIndex();
}

// Duplicates are dropped, so each index appears once, at its first write.
std::vector<int> EditorFixture::written() const
{
    std::vector<int> result;

    for (const auto& e : recorder.events)
        if (e.kind == GestureRecorder::Kind::Value && std::find (result.begin(), result.end(), e.index) == result.end())
            result.push_back (e.index);

    return result;
}

::testing::AssertionResult displayMatchesParameters (const LucentWeaverProcessor& processor)
{
    // An unprepared display engine fails before any comparison. Otherwise a fresh WeaverEngine is
    // built from the processor's current settings, globals first and then each band, prepared at
    // the display's sample rate, and compared band by band.
    const auto& display = processor.displayEngine;
    if (! display.isPrepared())
        return ::testing::AssertionFailure() << "the display engine is not prepared";

    const auto& settings = processor.settings;
    WeaverEngine fresh (false, true);
    EngineSync::storeGlobals (fresh, settings.globals());
    for (int b = 0; b < BandLimits::kNumBands; ++b)
        EngineSync::applyBand (fresh, b, settings.bandSettings (b), { 0.0f, 0.0, 0.0f });
    // Matching the display's sample rate makes the two engines' coefficients comparable exactly.
    fresh.prepare ({ display.getSampleRate(), 512, 2 });

    // Fifteen fixed probe frequencies spread from 20 Hz to 20.5 kHz.
    static constexpr double probes[] = { 20.0, 31.0, 55.0, 98.0, 180.0, 330.0, 440.0, 800.0, 1500.0,
                                         2900.0, 5200.0, 9000.0, 13000.0, 17000.0, 20500.0 };
    std::ostringstream problems;

    // Once the report passes 600 characters no further bands are checked; the band in progress
    // still finishes.
    for (int b = 0; b < BandLimits::kNumBands && problems.tellp() < 600; ++b)
    {
        const auto shown = display.readBandSnapshot (b);
        const auto wanted = fresh.readBandSnapshot (b);
        // A missing snapshot fails at once and drops whatever was collected for earlier bands.
        if (! shown || ! wanted)
            return ::testing::AssertionFailure() << "band " << b << " has no snapshot";

        const auto& s = *shown;
        const auto& w = *wanted;
        // Cuts, band passes and all passes are not redesigned when only the mode moves: the mode
        // their snapshot records is the one they were designed under, and nothing reads it.
        const auto modeCounts = BandDesignRules::designFollowsMode (s.filterType);
        // Values are compared exactly, with no tolerance. The EQ mode counts only for types whose
        // design follows it.
        if (s.filterType != w.filterType || (modeCounts && s.eqMode != w.eqMode) || s.gain != w.gain || s.slope != w.slope || s.q != w.q
            || s.flat != w.flat || s.bellActive != w.bellActive || s.stageCount != w.stageCount)
        {
            problems << "band " << b << ": type " << s.filterType << "/" << w.filterType << ", mode " << s.eqMode << "/"
                     << w.eqMode << ", gain " << s.gain << "/" << w.gain << ", q " << s.q << "/" << w.q << ", slope "
                     << s.slope << "/" << w.slope << ", flat " << s.flat << "/" << w.flat << "; ";
            // A band whose settings differ skips its stage and probe checks, since those
            // differences would only follow from the settings.
            continue;
        }

        // Only shelves and all passes run their stage list; the other types' responses are
        // checked through the probes below.
        const auto runsStages = s.filterType == BandLimits::LowShelf || s.filterType == BandLimits::HighShelf
                             || s.filterType == BandLimits::AllPass;
        // The stage counts are already known to be equal here, so both stage lists are read up to
        // the same count.
        for (int k = 0; runsStages && k < s.stageCount; ++k)
        {
            const auto& x = s.stages[(size_t) k];
            const auto& y = w.stages[(size_t) k];
            if (x.b0 != y.b0 || x.b1 != y.b1 || x.b2 != y.b2 || x.a1 != y.a1 || x.a2 != y.a2)
                problems << "band " << b << ": stage " << k << " differs; ";
        }

        // Magnitudes at every probe must be bit-for-bit equal; the if statement's initialiser
        // keeps both values for the message.
        for (const auto f : probes)
            if (const auto ms = s.getMagnitudeAtFrequency (f), mw = w.getMagnitudeAtFrequency (f); ms != mw)
                problems << "band " << b << ": |H(" << f << " Hz)| " << ms << " instead of " << mw << "; ";
    }

    // Any recorded text makes the comparison fail.
    if (problems.tellp() > 0)
        return ::testing::AssertionFailure() << problems.str();
    return ::testing::AssertionSuccess();
}

// Writes straight into the processor's state tree, with no undo manager.
void EditorFixture::setProperty (const juce::Identifier& id, const juce::var& value)
{
    processor->apvts.state.setProperty (id, value, nullptr);
}

// A software paint of the editor and its children into an image, clipped to the editor's bounds
// and rendered at `scale`.
juce::Image EditorFixture::snapshot (float scale)
{
    return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
}

// Empty pixels come back when there is no window or it has no peer yet. The native handle is
// passed as an X window id by way of a pointer-sized integer.
XWindowGrab::Pixels EditorFixture::grabWindow()
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    return peer != nullptr ? XWindowGrab::grab ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle())
                           : XWindowGrab::Pixels {};
}

::testing::AssertionResult coloursClose (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // Absolute difference of one 8-bit channel; alpha is never compared.
    const auto d = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b); };

    // The tolerance is inclusive on each of red, green and blue: 100 against 103 passes with a
    // tolerance of 3.
    if (d (actual.getRed(), expected.getRed()) <= tolerance && d (actual.getGreen(), expected.getGreen()) <= tolerance
        && d (actual.getBlue(), expected.getBlue()) <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (false) << " is not within " << tolerance
                                         << " of " << expected.toDisplayString (false);
}

// Points outside the grab read as transparent black instead of indexing out of range.
juce::Colour pixel (const XWindowGrab::Pixels& p, int x, int y)
{
    if (x < 0 || y < 0 || x >= p.width || y >= p.height)
        return juce::Colours::transparentBlack;

    // Row-major order: with a width of 1280, point (2, 1) reads element 1282.
    return juce::Colour (p.argb[(size_t) y * (size_t) p.width + (size_t) x]);
}
} // namespace EditorTestKit
