#include "tools/vela-render/EditorSession.h"

#include "engine/FrequencyTable.h"
#include "plugin/SafeFileWriter.h"

#include "tools/vela-render/DemoSignal.h"
#include "tools/vela-render/ParameterTable.h"
#include "tools/xgrab/XTestPointer.h"
#include "tools/xgrab/XWindowGrab.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;

// Plays the demo signal through the plug-in at about real-time pace, as a host's audio thread.
class AudioThread : public juce::Thread
{
public:
    AudioThread (juce::AudioPluginInstance& p, double toneHz) : juce::Thread ("vela-render audio"), plugin (p), tone (toneHz) {}
    ~AudioThread() override { stopThread (2000); }

    void run() override
    {
        DemoSignal signal (kSampleRate);
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        const auto blockMs = 1000.0 * kBlockSize / kSampleRate;
        auto next = juce::Time::getMillisecondCounterHiRes();

        while (! threadShouldExit())
        {
            signal.read (buffer, kBlockSize);
            // A steady tone over the demo: a note that rings, for FIND.
            for (int i = 0; tone > 0.0 && i < kBlockSize; ++i, phase += tone / kSampleRate)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.addSample (ch, i, (float) (0.05 * std::sin (juce::MathConstants<double>::twoPi * phase)));
            plugin.processBlock (buffer, midi);
            blocks.fetch_add (1);
            next += blockMs;
            const auto remaining = next - juce::Time::getMillisecondCounterHiRes();

            if (remaining > 0)
                wait ((int) remaining);
        }
    }

    std::atomic<juce::int64> blocks { 0 };

private:
    juce::AudioPluginInstance& plugin;
    const double tone;
    double phase = 0.0;
};

// The host side of the window: follows the embedded editor's size.
class HostWindow : public juce::Component
{
public:
    HostWindow() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child != nullptr)
            setSize (juce::jmax (1, child->getWidth()), juce::jmax (1, child->getHeight()));
    }
};

// The host window's own fill is black; the editor is drawn once every corner region shows
// something else.
bool showsPaintedEditor (const XWindowGrab::Pixels& p)
{
    if (p.width < 4 || p.height < 4)
        return false;

    const auto at = [&p] (int x, int y) { return p.argb[(size_t) y * (size_t) p.width + (size_t) x] & 0xffffffu; };
    return at (p.width / 4, p.height / 4) != 0 && at (3 * p.width / 4, p.height / 4) != 0
        && at (p.width / 4, 3 * p.height / 4) != 0 && at (3 * p.width / 4, 3 * p.height / 4) != 0;
}

void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Waits until the plug-in's own window shows the painted editor (or ten seconds pass).
XWindowGrab::Pixels waitForPaintedEditor (juce::Component& window)
{
    const auto handle = (unsigned long) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    XWindowGrab::Pixels pixels;

    for (int waited = 0; waited < 10000; waited += 100)
    {
        pump (100);
        pixels = XWindowGrab::grab (handle);

        if (showsPaintedEditor (pixels))
            break;
    }

    return pixels;
}

// Where the editor draws its plot at 100 % in its default layout, in window pixels, as a user
// sees it: 20 Hz to 22 kHz logarithmic across, +12 dB at the top to -12 dB at the bottom.
juce::Point<int> nodePosition (int band, double db)
{
    constexpr double plotX = 78.0, plotY = 65.0, plotW = 1124.0, plotH = 421.0;
    const auto hz = FrequencyTable::bandFrequency (band);
    const auto x = plotX + plotW * std::log10 (hz / 20.0) / std::log10 (22000.0 / 20.0);
    const auto y = plotY + plotH * (0.5 - db / 24.0);
    return { juce::roundToInt (x), juce::roundToInt (y) };
}

// The pointer's work clicks where the editor draws at 100 % in its default layout.
juce::Result canPoint (const juce::Component& window, const juce::String& option)
{
    if (! XTestPointer::available())
        return juce::Result::fail (option + " needs the XTest extension of the X display");

    if (window.getWidth() != 1280 || window.getHeight() != 720)
        return juce::Result::fail (option + " needs the editor at 100 % (its window is " + juce::String (window.getWidth())
                                   + " x " + juce::String (window.getHeight()) + ")");
    return juce::Result::ok();
}

// Presses on the band's node where the host says its gain is, drags it to `db` in small steps
// as a hand would, releases, and reads back what the host now holds.
juce::Result dragNode (juce::AudioPluginInstance& instance, juce::Component& window, int band, double db,
                       juce::String& result)
{
    if (auto r = canPoint (window, "--editor-drag"); r.failed())
        return r;

    const auto* entry = ParameterTable::get().find ("band" + juce::String (band));
    auto* parameter = entry != nullptr ? instance.getParameters()[entry->index] : nullptr;

    if (parameter == nullptr)
        return juce::Result::fail ("the host has no gain parameter for band " + juce::String (band));

    const auto origin = window.getScreenPosition();
    const auto from = origin + nodePosition (band, ParameterTable::toReal (*entry, parameter->getValue()));
    const auto to = origin + nodePosition (band, db);
    constexpr int steps = 12;

    XTestPointer::moveTo (from.x, from.y);
    pump (80);
    XTestPointer::setLeftButton (true);
    pump (40);

    for (int i = 1; i <= steps; ++i)
    {
        const auto p = from + (to - from) * i / steps;
        XTestPointer::moveTo (p.x, p.y);
        pump (30);
    }

    pump (60);
    XTestPointer::setLeftButton (false);
    pump (300);

    result = entry->id + " = " + juce::String (ParameterTable::toReal (*entry, parameter->getValue()), 1) + " dB";
    return juce::Result::ok();
}

// The mode control and its menu at 100 %, in window pixels, as a user sees them: the control
// left of the preset bar in the header, the menu's rows one under another below it.
constexpr juce::Point<int> kModeControlCentre { 876, 26 };
juce::Point<int> modeRowCentre (int row) { return { 842, 55 + 22 * row }; }

void clickAt (juce::Point<int> p)
{
    XTestPointer::moveTo (p.x, p.y);
    pump (120);
    XTestPointer::setLeftButton (true);
    pump (40);
    XTestPointer::setLeftButton (false);
    pump (250);
}

// Waits (up to three seconds) until the header's rows look the same in two grabs in a row: what
// the host set just before (automation, a state) has been followed and drawn, and a change of
// the painting path (the plug-in leaves OpenGL on a software rasteriser) is over. The graph
// below keeps moving with the audio, so only the header is compared.
XWindowGrab::Pixels waitForSettledHeader (juce::Component& window, XWindowGrab::Pixels pixels)
{
    const auto handle = (unsigned long) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    const auto headerEnd = (size_t) juce::jmin (pixels.height, 60) * (size_t) pixels.width;

    for (int waited = 0; waited < 3000; waited += 150)
    {
        pump (150);
        auto next = XWindowGrab::grab (handle);
        const bool same = next.width == pixels.width && next.height == pixels.height
                       && std::equal (next.argb.begin(), next.argb.begin() + (std::ptrdiff_t) headerEnd, pixels.argb.begin());
        pixels = std::move (next);
        if (same)
            break;
    }
    return pixels;
}

// The window's pixels around a point (61 x 13), to see when something drawn there changes.
std::vector<std::uint32_t> pixelsAround (const juce::Component& window, juce::Point<int> centre)
{
    const auto handle = (unsigned long) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    const auto p = XWindowGrab::grab (handle);
    std::vector<std::uint32_t> area;
    for (int y = centre.y - 6; y <= centre.y + 6; ++y)
        for (int x = centre.x - 30; x <= centre.x + 30; ++x)
            if (x >= 0 && y >= 0 && x < p.width && y < p.height)
                area.push_back (p.argb[(size_t) y * (size_t) p.width + (size_t) x]);
    return area;
}

// Waits (up to five seconds) until what the window shows around `watch` differs from `before`:
// on a busy machine a click or a key takes a while to land and be drawn.
void waitForChange (const juce::Component& window, juce::Point<int> watch, const std::vector<std::uint32_t>& before)
{
    for (int waited = 0; waited < 5000 && pixelsAround (window, watch) == before; waited += 50)
        pump (50);
    pump (100);
}

// Gives the host window the X keyboard focus, as a window manager does when a user clicks into
// a window (the X server here may have none), and waits until the window has it.
void focusWindow (juce::Component& window)
{
    window.toFront (true);
    for (int waited = 0; waited < 3000; waited += 50)
    {
        if (auto* peer = window.getPeer(); peer != nullptr && peer->isFocused())
            break;
        if (auto* peer = window.getPeer())
            peer->grabFocus();
        pump (50);
    }
    pump (100);
}

// Clicks at `p` and waits for the click to show around `watch` (compared with what was there
// once the pointer had arrived, so a hover highlight does not count).
void clickAndWait (const juce::Component& window, juce::Point<int> p, juce::Point<int> watch)
{
    const auto at = window.getScreenPosition() + p;
    XTestPointer::moveTo (at.x, at.y);
    pump (150);
    const auto before = pixelsAround (window, watch);
    XTestPointer::setLeftButton (true);
    pump (40);
    XTestPointer::setLeftButton (false);
    pump (100);
    waitForChange (window, watch, before);
}

juce::String hostReads (juce::AudioPluginInstance& instance, const juce::String& id)
{
    const auto* entry = ParameterTable::get().find (id);
    auto* parameter = entry != nullptr ? instance.getParameters()[entry->index] : nullptr;
    return parameter != nullptr ? id + " = " + juce::String (ParameterTable::toReal (*entry, parameter->getValue()))
                                : id + " missing";
}

// Opens the mode menu with the pointer and clicks each row in turn, then reads back the mode
// and the flavour the host holds.
juce::Result chooseModes (juce::AudioPluginInstance& instance, juce::Component& window, const std::vector<int>& rows,
                          juce::String& result)
{
    if (auto r = canPoint (window, "--editor-mode"); r.failed())
        return r;

    for (const auto row : rows)
    {
        // The menu opens over the graph (its rows show), and closes again once a row is chosen.
        clickAndWait (window, kModeControlCentre, modeRowCentre (row));
        clickAndWait (window, modeRowCentre (row), modeRowCentre (row));
    }

    result = hostReads (instance, "eqMode") + ", " + hostReads (instance, "vintageConsole");
    return juce::Result::ok();
}

// The knob readouts at 100 % in the default layout, in window pixels: SELECT, GAIN, SLOPE, Q
// under the graph, MIX at the left.
juce::Point<int> readoutCentre (int readout)
{
    static const juce::Point<int> centres[] = { { 442, 679 }, { 574, 679 }, { 706, 679 }, { 838, 679 }, { 211, 637 } };
    return centres[juce::jlimit (0, 4, readout)];
}

// What the host holds for the selected band and the mix.
juce::String selectedBandReads (juce::AudioPluginInstance& instance)
{
    const auto* entry = ParameterTable::get().find ("selectedBand");
    auto* parameter = entry != nullptr ? instance.getParameters()[entry->index] : nullptr;
    const auto band = parameter != nullptr ? juce::String (juce::roundToInt (ParameterTable::toReal (*entry, parameter->getValue())))
                                           : juce::String ("0");
    return hostReads (instance, "selectedBand") + ", " + hostReads (instance, "band" + band) + ", "
         + hostReads (instance, "bandQ" + band) + ", " + hostReads (instance, "bandSlope" + band) + ", " + hostReads (instance, "mix");
}

// Clicks a readout with the pointer, types into the field it opens with the X keyboard, then Return.
juce::Result typeInto (juce::AudioPluginInstance& instance, juce::Component& window, int readout, const juce::String& text,
                       juce::String& result)
{
    if (auto r = canPoint (window, "--editor-type"); r.failed())
        return r;
    focusWindow (window);

    const auto readBefore = selectedBandReads (instance);
    // The field is typed into once it shows.
    const auto centre = readoutCentre (readout);
    clickAndWait (window, centre, centre);
    if (! XTestPointer::typeText (text.toRawUTF8()))
        return juce::Result::fail ("--editor-type could not type \"" + text + "\" on the X keyboard");
    pump (150);
    const auto typed = pixelsAround (window, centre);
    if (! XTestPointer::pressKey ("Return", false, false))
        return juce::Result::fail ("--editor-type could not press Return on the X keyboard");
    // Then the field closes (or shows a clamped value) and the readout shows what was applied.
    waitForChange (window, centre, typed);
    // What was typed reaches the host once the Return has been handled; a value typed over
    // itself changes nothing, so this gives up after a few seconds.
    for (int waited = 0; waited < 3000 && selectedBandReads (instance) == readBefore; waited += 50)
        pump (50);
    result = selectedBandReads (instance);
    return juce::Result::ok();
}

// FIND's switch, left of the graph's range switch at 100 %, and where a band's marker is drawn.
constexpr juce::Point<int> kFindButtonCentre { 1114, 77 };

juce::Point<int> markerPosition (int band)
{
    return { nodePosition (band, 0.0).x, 65 + 22 + 12 };
}

// Clicks FIND, waits for the marker of the ringing band to be drawn, clicks it and reads back
// what the host holds for that band.
juce::Result findAndCut (juce::AudioPluginInstance& instance, juce::Component& window, int band, juce::String& result)
{
    if (auto r = canPoint (window, "--editor-find"); r.failed())
        return r;
    const auto marker = markerPosition (band);
    clickAndWait (window, kFindButtonCentre, kFindButtonCentre);
    // The finder wants a second of sound before it calls a note ringing.
    const auto before = pixelsAround (window, marker);
    for (int waited = 0; waited < 10000 && pixelsAround (window, marker) == before; waited += 100)
        pump (100);
    pump (600); // the marker eases in

    const auto gain = "band" + juce::String (band);
    const auto was = hostReads (instance, gain);
    clickAt (window.getScreenPosition() + marker);
    for (int waited = 0; waited < 3000 && hostReads (instance, gain) == was; waited += 50)
        pump (50);
    result = hostReads (instance, gain) + ", " + hostReads (instance, "bandQ" + juce::String (band)) + ", "
           + hostReads (instance, "bandType" + juce::String (band));
    return juce::Result::ok();
}

// Presses keys ("ctrl+z", "ctrl+shift+z", "Up") in the plug-in's window.
juce::Result pressKeys (juce::AudioPluginInstance& instance, juce::Component& window, const juce::StringArray& keys,
                        juce::String& result)
{
    if (auto r = canPoint (window, "--editor-keys"); r.failed())
        return r;
    focusWindow (window);

    // A click on the header's empty middle gives the editor the keyboard.
    clickAt (window.getScreenPosition() + juce::Point<int> (400, 26));

    const auto readBefore = selectedBandReads (instance);
    for (const auto& k : keys)
    {
        const auto parts = juce::StringArray::fromTokens (k, "+", {});
        const auto name = parts[parts.size() - 1];
        if (! XTestPointer::pressKey (name.toRawUTF8(), parts.contains ("ctrl", true), parts.contains ("shift", true)))
            return juce::Result::fail ("--editor-keys: no key \"" + name + "\" on the X keyboard");
        pump (150);
    }

    for (int waited = 0; waited < 3000 && selectedBandReads (instance) == readBefore; waited += 50)
        pump (50);
    pump (250);
    result = selectedBandReads (instance);
    return juce::Result::ok();
}

// Sets parameters as a host's automation does: from the message thread, telling the plug-in.
juce::Result automate (juce::AudioPluginInstance& instance, const std::vector<std::pair<juce::String, double>>& values)
{
    for (const auto& [id, value] : values)
    {
        const auto* entry = ParameterTable::get().find (id);
        auto* parameter = entry != nullptr ? instance.getParameters()[entry->index] : nullptr;

        if (parameter == nullptr)
            return juce::Result::fail ("the host has no parameter " + id);

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (ParameterTable::toNormalised (*entry, value));
        parameter->endChangeGesture();
    }

    pump (300);
    return juce::Result::ok();
}

juce::Result writeSnapshot (const XWindowGrab::Pixels& pixels, const juce::File& file)
{
    if (pixels.width <= 0)
        return juce::Result::fail ("could not read the editor window from the X display");

    juce::Image image (juce::Image::RGB, pixels.width, pixels.height, false);

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            image.setPixelAt (x, y, juce::Colour (pixels.argb[(size_t) y * (size_t) pixels.width + (size_t) x]));

    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return juce::Result::fail ("cannot encode the snapshot as PNG");

    return SafeFileWriter::write (file, png.getData(), png.getDataSize());
}
} // namespace

namespace EditorSession
{
juce::Result run (HostedPlugin& plugin, const Settings& settings, Report& report)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return juce::Result::fail ("--editor needs an X display (set DISPLAY)");

    XWindowGrab::ignoreErrors();

    // Prepared here on the message thread, in real-time mode, before the audio thread starts.
    if (auto r = plugin.prepareToRender (kSampleRate, kBlockSize, 2, true); r.failed())
        return r;

    auto& instance = plugin.getInstance();

    if (! instance.hasEditor())
        return juce::Result::fail ("the plug-in has no editor");

    // One painting path for the whole session: on a software rasteriser the editor would leave
    // OpenGL a moment after opening, in the middle of the pointer's work and the pictures.
    setenv ("WRENEQ_GL", "1", 0);

    AudioThread audio (instance, settings.findBand >= 0 ? FrequencyTable::bandFrequency (settings.findBand) : 0.0);
    audio.startThread();
    auto result = juce::Result::ok();

    for (int i = 0; i < settings.cycles && result.wasOk(); ++i)
    {
        HostWindow window;
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

        if (editor == nullptr)
        {
            result = juce::Result::fail ("the plug-in did not create its editor");
            break;
        }

        window.addAndMakeVisible (*editor);
        window.childBoundsChanged (editor.get());
        window.addToDesktop (0);
        window.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (settings.openMs);
        ++report.opened;

        if (i == 0 && settings.dragBand >= 0 && result.wasOk())
        {
            waitForPaintedEditor (window);
            result = dragNode (instance, window, settings.dragBand, settings.dragDb, report.dragResult);
        }

        if (i == 0 && ! settings.modeRows.empty() && result.wasOk())
        {
            waitForPaintedEditor (window);
            result = chooseModes (instance, window, settings.modeRows, report.modeResult);
        }

        if (i == 0 && ! settings.automation.empty() && result.wasOk())
            result = automate (instance, settings.automation);

        if (i == 0 && settings.typeReadout >= 0 && result.wasOk())
        {
            waitForPaintedEditor (window);
            result = typeInto (instance, window, settings.typeReadout, settings.typeText, report.typeResult);
        }

        if (i == 0 && ! settings.keys.isEmpty() && result.wasOk())
        {
            waitForPaintedEditor (window);
            result = pressKeys (instance, window, settings.keys, report.keysResult);
        }

        if (i == 0 && settings.findBand >= 0 && result.wasOk())
        {
            waitForPaintedEditor (window);
            result = findAndCut (instance, window, settings.findBand, report.findResult);
        }

        if (i == 0 && settings.snapshot != juce::File() && result.wasOk())
        {
            // The plug-in paints in its own embedded window (with OpenGL, on its own thread): wait
            // until its pixels have landed, not a fixed time, so a busy machine gets a true picture.
            const auto pixels = waitForSettledHeader (window, waitForPaintedEditor (window));
            result = writeSnapshot (pixels, settings.snapshot);
            report.snapshotSize = juce::String (pixels.width) + " x " + juce::String (pixels.height);
        }

        editor.reset();
        window.removeFromDesktop();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    audio.stopThread (2000);
    report.audioBlocks = audio.blocks.load();
    plugin.release();
    return result;
}
} // namespace EditorSession
