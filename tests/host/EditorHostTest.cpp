// The editor through the real binary, as a DAW shows it: opened and closed while audio runs.

#include "tests/host/HostTestSupport.h"

#include "style/VelaPalette.h"

#include <cstdlib>

namespace
{
bool hasDisplay()
{
    const auto* d = std::getenv ("DISPLAY");
    return d != nullptr && *d != 0;
}

// The tool runs with a home folder of its own whose configuration folder says the tutorial has
// been seen: the picture is then the editor itself, whatever this machine's own marker says.
class ScopedHomeWithTutorialSeen
{
public:
    explicit ScopedHomeWithTutorialSeen (const juce::File& home)
    {
        home.getChildFile (".config/wreneq/tutorial.seen").create();
        home.getChildFile (".config/wreneq/tutorial.seen").replaceWithText ("seen");

        if (const auto* old = std::getenv ("HOME"))
            previous = old;

        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHomeWithTutorialSeen() { setenv ("HOME", previous.toRawUTF8(), 1); }

private:
    juce::String previous;
};
} // namespace

TEST (EditorHost, OpensAndClosesTwentyTimesWhileAudioRunsAndShowsTheEditor)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no X display";

    const auto scratch = hosttest::scratchFolder();
    const auto png = scratch.getChildFile ("editor.png");
    const ScopedHomeWithTutorialSeen home (scratch.getChildFile ("home"));
    // Under ThreadSanitizer the software-rendered editor opens some hundred times slower.
#if defined(__SANITIZE_THREAD__)
    const juce::String opens ("2");
#else
    const juce::String opens ("20");
#endif
    const auto out = hosttest::runTool ({ "--plugin", hosttest::builtBundle().getFullPathName(), "--editor", opens,
                                          "--editor-snapshot", png.getFullPathName() },
                                        hosttest::Stream::StdOut);

    ASSERT_EQ (out.exitCode, 0) << out.output;
    EXPECT_TRUE (out.output.contains ("opened and closed " + opens + " times")) << out.output;
    EXPECT_FALSE (out.output.contains ("JUCE Assertion"));
    EXPECT_FALSE (out.output.contains ("Leaked objects"));

    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1280);
    EXPECT_EQ (image.getHeight(), 720);

    // The header and the seams of the plug-in's own drawing, as the host window shows them.
    const auto header = image.getPixelAt (56, 30);
    const auto seam = image.getPixelAt (47, 300);
    EXPECT_EQ (header.getARGB(), VelaPalette::shade1) << header.toDisplayString (false);
    EXPECT_EQ (seam.getARGB(), VelaPalette::seam) << seam.toDisplayString (false);
}

TEST (EditorHost, ANodeDraggedWithThePointerReachesTheHost)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no X display";

    // The X pointer presses on band 53's node inside the plug-in's own window and drags it up to
    // the 6 dB line; the host then reads the gain parameter it was told about. (A first opening
    // would start the tutorial over the graph.)
    const ScopedHomeWithTutorialSeen home (hosttest::scratchFolder().getChildFile ("home"));
    const auto out = hosttest::runTool ({ "--plugin", hosttest::builtBundle().getFullPathName(), "--editor", "--editor-drag", "53:6" },
                                        hosttest::Stream::StdOut);
    ASSERT_EQ (out.exitCode, 0) << out.output;

    const auto reading = out.output.fromFirstOccurrenceOf ("the host reads band53 = ", false, false)
                             .upToFirstOccurrenceOf (" dB", false, false);
    ASSERT_TRUE (reading.isNotEmpty()) << out.output;
    EXPECT_NEAR (reading.getDoubleValue(), 6.0, 0.35) << out.output;
}

namespace
{
// The header's sound-character area at 100 %: a mode's own knob, then the mode control.
const juce::Rectangle<int> kCharacterArea (652, 12, 308, 28);
const juce::Rectangle<int> kModeKnobArea (652, 12, 136, 28);

juce::Image editorImage (const juce::StringArray& extra, const juce::File& png, juce::String& output)
{
    juce::StringArray args { "--plugin", hosttest::builtBundle().getFullPathName(), "--editor", "--editor-snapshot",
                             png.getFullPathName() };
    args.addArray (extra);
    const auto out = hosttest::runTool (args, hosttest::Stream::StdOut);
    output = out.output;
    EXPECT_EQ (out.exitCode, 0) << out.output;
    return juce::ImageFileFormat::loadFrom (png);
}

bool sameIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    if (! a.isValid() || ! b.isValid())
        return false;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

// The mode menu worked with the X pointer in the plug-in's own window: the host reads the choice,
// a state saved after it brings the same control back, each mode shows its own knob, and host
// automation of the mode moves the control as the pointer would have.
TEST (EditorHost, TheModeMenuReachesTheHostAndTheControlFollowsStateAndAutomation)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no X display";

    const auto scratch = hosttest::scratchFolder();
    const ScopedHomeWithTutorialSeen home (scratch.getChildFile ("home"));
    const auto state = scratch.getChildFile ("air.state");
    juce::String out;

    const auto normal = editorImage ({}, scratch.getChildFile ("normal.png"), out);
    const auto air = editorImage ({ "--editor-mode", "console,air", "--save-state", state.getFullPathName() },
                                  scratch.getChildFile ("air.png"), out);
    EXPECT_TRUE (out.contains ("after the mode menu the host reads eqMode = 1, vintageConsole = 2")) << out;

    const auto restored = editorImage ({ "--state", state.getFullPathName() }, scratch.getChildFile ("restored.png"), out);
    EXPECT_FALSE (sameIn (normal, air, kCharacterArea));
    EXPECT_TRUE (sameIn (air, restored, kCharacterArea));

    // Normal and Console show no knob of their own; Punchy and Modern each show theirs.
    const auto punchy = editorImage ({ "--editor-mode", "punchy" }, scratch.getChildFile ("punchy.png"), out);
    EXPECT_TRUE (out.contains ("eqMode = 2")) << out;
    const auto modern = editorImage ({ "--editor-mode", "modern" }, scratch.getChildFile ("modern.png"), out);
    EXPECT_TRUE (out.contains ("eqMode = 3")) << out;
    EXPECT_TRUE (sameIn (normal, air, kModeKnobArea));
    EXPECT_FALSE (sameIn (normal, punchy, kModeKnobArea));
    EXPECT_FALSE (sameIn (normal, modern, kModeKnobArea));
    EXPECT_FALSE (sameIn (punchy, modern, kModeKnobArea));

    const auto automated = editorImage ({ "--editor-automate", "eqMode=3" }, scratch.getChildFile ("automated.png"), out);
    EXPECT_TRUE (sameIn (modern, automated, kCharacterArea));
}

// The real X keyboard in the plug-in's window: a value typed into a readout reaches the host, and
// Ctrl+Z brings the old value back; a note name typed into SELECT chooses its band.
TEST (EditorHost, ATypedValueReachesTheHostAndCtrlZTakesItBack)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no X display";

    const ScopedHomeWithTutorialSeen home (hosttest::scratchFolder().getChildFile ("home"));
    const auto bundle = hosttest::builtBundle().getFullPathName();
    auto out = hosttest::runTool ({ "--plugin", bundle, "--editor", "--editor-type", "gain:-3.5", "--editor-keys", "ctrl+z" },
                                  hosttest::Stream::StdOut);
    ASSERT_EQ (out.exitCode, 0) << out.output;
    const auto typed = out.output.fromFirstOccurrenceOf ("after typing the host reads ", false, false)
                           .upToFirstOccurrenceOf ("; after the keys", false, false);
    const auto band = typed.fromFirstOccurrenceOf ("selectedBand = ", false, false).getIntValue();
    EXPECT_TRUE (typed.contains ("band" + juce::String (band) + " = -3.5,")) << out.output;
    const auto undone = out.output.fromFirstOccurrenceOf ("after the keys the host reads ", false, false);
    EXPECT_TRUE (undone.contains ("band" + juce::String (band) + " = 0,")) << out.output;

    out = hosttest::runTool ({ "--plugin", bundle, "--editor", "--editor-type", "select:A4" }, hosttest::Stream::StdOut);
    ASSERT_EQ (out.exitCode, 0) << out.output;
    EXPECT_TRUE (out.output.contains ("after typing the host reads selectedBand = 53,")) << out.output;
}

// FIND through the real binary: with a steady A4 in the audio, the pointer turns FIND on, the
// tone's marker appears, and a click on it cuts band 53 in the host.
TEST (EditorHost, AClickOnAFoundNoteCutsItInTheHost)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no X display";

    const ScopedHomeWithTutorialSeen home (hosttest::scratchFolder().getChildFile ("home"));
    const auto out = hosttest::runTool ({ "--plugin", hosttest::builtBundle().getFullPathName(), "--editor", "--editor-find", "53" },
                                        hosttest::Stream::StdOut);
    ASSERT_EQ (out.exitCode, 0) << out.output;
    const auto after = out.output.fromFirstOccurrenceOf ("after the marker the host reads ", false, false);
    const auto gain = after.fromFirstOccurrenceOf ("band53 = ", false, false).getDoubleValue();
    EXPECT_LT (gain, -4.0) << out.output;
    EXPECT_TRUE (after.contains ("bandQ53 = 8,")) << out.output;
    EXPECT_TRUE (after.contains ("bandType53 = 0")) << out.output;
}
