// vela-snap: renders the editor in-process to a PNG, at a chosen scale, display mode, state or
// preset, optionally with a card open. The README's screenshots are made with it.

#include "tests/editor/EditorTestAccess.h"
#include "analysis/InputTap.h"
#include "editor/graph/ResonanceMarkers.h"
#include "editor/LucentWeaverEditor.h"
#include "editor/guidance/TutorialOverlay.h"
#include "plugin/LucentWeaverProcessor.h"
#include "plugin/ParameterText.h"
#include "editor/presets/AbSwitch.h"
#include "editor/presets/PresetBar.h"
#include "plugin/SafeFileWriter.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "presets/PresetNavigation.h"
#include "tools/vela-render/StateFile.h"

#include <cstdlib>
#include <iostream>

namespace juce
{
// JUCE's own one-message dispatch (the plug-in code is built without modal loops).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
const char* const kUsage = R"(usage: vela-snap -o OUTPUT.png [options]

Renders the VELA EQ Obsidian editor in-process (software renderer) to a PNG.

  -o, --output FILE    the PNG to write
  --scale S            interface scale, 0.5 to 2.5 (default 1); the image is 1280 x 720 times S
  --mode MODE          knobs (default), list, strip or overlay
  --state FILE         a plug-in state block (as vela-render --save-state writes it, or its XML)
  --preset NAME|FILE   a factory or user preset by name, or a .wrenpreset file
  --card about|save|quickstart   show the about card, the save-preset card or the Quick Start card
  --preset-menu        show the preset menu open under the preset bar (the image grows to hold it)
  --slot-b FILE        a state block held in A/B slot B, as if stored there earlier
  --ab-clicks N        presses on the A/B switch after the editor opens (1: to B, 2: to B and back)
  --save-state FILE    writes the plug-in's state block after everything above
  --tutorial-step N    show the tutorial at step N (1 to 10); otherwise it never starts
  --mode-menu          show the EQ mode menu open under the mode control
  --mode-hover ROW     with --mode-menu: the pointer over row ROW (1 to 9), its help in the footer
  --isolate            isolate the selected band (the other nodes dim)
  --ribbon FROM:TO     a band-move ribbon from band FROM to band TO, halfway through its fade
  --type-menu BAND     the filter-type menu open on band BAND, as a right-click on its node opens it
  --find FILE          FIND on while FILE plays through the plug-in (48 kHz): the markers of the
                       notes that ring, the strongest one hovered
  --match REF[,TRACK]  the MATCH card open with REF as the reference file and, when given, TRACK
                       played through the plug-in while the card learns the track (48 kHz)
  -h, --help           this text
)";

int fail (const juce::String& message, int code = 1)
{
    std::cerr << "vela-snap: error: " << message << std::endl;
    return code;
}

void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// The same reader and verdicts as vela-render: a file the plug-in would ignore is an error here too.
juce::Result loadState (LucentWeaverProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock data;

    if (const auto r = StateFile::read (file, data); r.failed())
        return r;

    processor.setStateInformation (data.getData(), (int) data.getSize());
    return juce::Result::ok();
}

// An existing file first, then a listed name, as vela-render looks a preset up.
juce::Result loadPreset (LucentWeaverProcessor& processor, const juce::String& nameOrFile)
{
    PresetManager manager (processor);
    manager.rescan();

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (nameOrFile);

    if (file.existsAsFile())
    {
        const auto xml = PresetFile::read (file);

        if (const auto verdict = PresetFile::check (xml.get(), file.getFullPathName()); verdict.failed())
            return verdict;

        manager.applyXml (*xml);
        return juce::Result::ok();
    }

    if (const auto* info = manager.findPreset (nameOrFile))
    {
        const auto xml = PresetFile::read (*info);

        if (const auto verdict = PresetFile::check (xml.get(), "\"" + info->name + "\""); verdict.failed())
            return verdict;

        return manager.loadPreset (*info) ? juce::Result::ok() : juce::Result::fail ("cannot read preset \"" + nameOrFile + "\"");
    }

    return juce::Result::fail ("no preset named or at \"" + nameOrFile + "\"");
}

// The preset menu as the look and feel draws it: what JUCE's menu window shows, painted in place
// (a real menu is a window of its own, which an in-process snapshot cannot hold).
juce::Image paintMenu (juce::LookAndFeel& lnf, const juce::PopupMenu& menu, int minimumWidth, float scale)
{
    const auto options = juce::PopupMenu::Options().withMinimumWidth (minimumWidth).withStandardItemHeight (22);
    struct Row { const juce::PopupMenu::Item* item; int height; };
    std::vector<Row> rows;
    int width = minimumWidth, height = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        int w = 0, h = 0;
        lnf.getIdealPopupMenuItemSizeWithOptions (item.text, item.isSeparator, 22, w, h, options);
        width = juce::jmax (width, w);
        rows.push_back ({ &item, h });
        height += h;
    }

    const int border = lnf.getPopupMenuBorderSizeWithOptions (options);
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                       juce::roundToInt ((float) (height + 2 * border) * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    lnf.drawPopupMenuBackgroundWithOptions (g, width, height + 2 * border, options);
    int y = border;
    for (const auto& row : rows)
    {
        const juce::Rectangle<int> area (0, y, width, row.height);
        if (row.item->isSectionHeader)
            lnf.drawPopupMenuSectionHeaderWithOptions (g, area, row.item->text, options);
        else
            lnf.drawPopupMenuItemWithOptions (g, area, false, *row.item, options);
        y += row.height;
    }
    return image;
}

juce::Result saveState (LucentWeaverProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return SafeFileWriter::write (file, block);
}

// Opens the MATCH card, loads the reference and, with a track, plays it through the plug-in while
// the card learns it, as a host would.
juce::Result showMatch (LucentWeaverProcessor& processor, LucentWeaverEditor& editor, const juce::StringArray& files)
{
    constexpr double kRate = 48000.0;
    processor.setRateAndBufferSizeDetails (kRate, 512);
    processor.prepareToPlay (kRate, 512);
    EditorTestAccess access (editor);
    access.openMatchCard();
    auto& card = access.matchCard();
    auto& session = *card.getSession();
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    card.chooseReferenceFile (cwd.getChildFile (files[0]));
    for (int i = 0; i < 3000 && session.isLoading(); ++i)
        pump (10);
    pump (60);
    if (! session.reference().has_value())
        return juce::Result::fail ("reference: " + session.message());

    if (files.size() > 1)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (cwd.getChildFile (files[1])));
        if (reader == nullptr)
            return juce::Result::fail ("cannot read the track " + files[1]);

        card.learnTrackButton.triggerClick();
        pump (20);
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        const auto length = std::min<juce::int64> (reader->lengthInSamples, (juce::int64) (InputTap::kMaxSeconds * kRate));
        for (juce::int64 at = 0; at < length; at += 512)
        {
            block.clear();
            reader->read (&block, 0, 512, at, true, true);
            processor.processBlock (block, midi);
            if ((at / 512) % 32 == 0)
                pump (1);
        }
        card.learnTrackButton.triggerClick();
        for (int i = 0; i < 3000 && session.learning().has_value(); ++i)
            pump (10);
        pump (60);
        if (! session.track().has_value())
            return juce::Result::fail ("track: " + session.message());
    }
    editor.repaint();
    pump (60);
    return juce::Result::ok();
}

// Turns FIND on and plays the file through the plug-in as a host would, until the finder has
// heard three seconds of it; the strongest marker is hovered.
juce::Result showFindings (LucentWeaverProcessor& processor, LucentWeaverEditor& editor, const juce::String& file)
{
    constexpr double kRate = 48000.0;
    processor.setRateAndBufferSizeDetails (kRate, 512);
    processor.prepareToPlay (kRate, 512);
    EditorTestAccess access (editor);
    access.findButton().setToggleState (true, juce::sendNotificationSync);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File::getCurrentWorkingDirectory().getChildFile (file)));
    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + file);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    const auto length = std::min<juce::int64> (reader->lengthInSamples, (juce::int64) (20.0 * kRate));
    for (juce::int64 at = 0; at + 512 <= length; at += 512)
    {
        block.clear();
        reader->read (&block, 0, 512, at, true, true);
        processor.processBlock (block, midi);
        if ((at / 512) % 16 == 0)
            pump (2);
    }
    pump (400); // the last findings arrive and the markers ease in

    int strongest = -1;
    float most = 0.0f;
    for (const auto& c : processor.inputTap.findings())
        if (c.prominenceDb > most)
        {
            most = c.prominenceDb;
            strongest = c.band;
        }
    if (strongest >= 0)
    {
        const auto at = ResonanceMarkers::markerBounds (access.graphArea(), strongest, 0.5f).getCentre();
        editor.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                            &editor, &editor, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 0, false));
        pump (60);
    }
    return juce::Result::ok();
}

int run (const juce::StringArray& args)
{
    juce::String output, mode = "knobs", statePath, preset, card;
    double scale = 1.0;
    bool isolate = false, presetMenu = false, modeMenu = false;
    int modeHover = 0;
    int ribbonFrom = -1, ribbonTo = -1, abClicks = 0;
    int tutorialStep = 0;
    juce::String slotBPath, saveStatePath, matchFiles, findFile;
    int typeMenuBand = -1;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // An empty value names no file or preset: refused like a missing one.
        auto next = [&] (juce::String& out)
        {
            if (i + 1 >= args.size())
                return false;

            out = args[++i];
            return out.trim().isNotEmpty();
        };
        juce::String value;

        if (a == "-h" || a == "--help")
        {
            std::cout << kUsage;
            return 0;
        }

        if (a == "-o" || a == "--output") { if (! next (output)) return fail ("-o needs a file", 2); }
        else if (a == "--mode") { if (! next (mode)) return fail ("--mode needs a value", 2); }
        else if (a == "--state") { if (! next (statePath)) return fail ("--state needs a file", 2); }
        else if (a == "--preset") { if (! next (preset)) return fail ("--preset needs a name or file", 2); }
        else if (a == "--card") { if (! next (card)) return fail ("--card needs a value", 2); }
        else if (a == "--isolate") { isolate = true; }
        else if (a == "--preset-menu") { presetMenu = true; }
        else if (a == "--mode-menu") { modeMenu = true; }
        else if (a == "--find") { if (! next (findFile)) return fail ("--find needs an audio file", 2); }
        else if (a == "--match") { if (! next (matchFiles)) return fail ("--match needs a reference file", 2); }
        else if (a == "--mode-hover")
        {
            if (! next (value) || ! value.containsOnly ("0123456789") || value.getIntValue() < 1
                || value.getIntValue() > (int) ModeMenu::rows().size())
                return fail ("--mode-hover needs a row from 1 to " + juce::String ((int) ModeMenu::rows().size()), 2);

            modeHover = value.getIntValue();
        }
        else if (a == "--slot-b") { if (! next (slotBPath)) return fail ("--slot-b needs a file", 2); }
        else if (a == "--save-state") { if (! next (saveStatePath)) return fail ("--save-state needs a file", 2); }
        else if (a == "--ab-clicks")
        {
            if (! next (value) || ! value.containsOnly ("0123456789") || value.isEmpty() || value.length() > 3)
                return fail ("--ab-clicks needs a count from 0 to 999", 2);

            abClicks = value.getIntValue();
        }
        else if (a == "--tutorial-step")
        {
            if (! next (value) || ! value.containsOnly ("0123456789") || value.getIntValue() < 1 || value.getIntValue() > 10)
                return fail ("--tutorial-step needs a step from 1 to 10", 2);

            tutorialStep = value.getIntValue();
        }
        else if (a == "--ribbon")
        {
            if (! next (value) || ! value.containsOnly ("0123456789:") || ! value.containsChar (':'))
                return fail ("--ribbon needs two band numbers, FROM:TO", 2);

            ribbonFrom = value.upToFirstOccurrenceOf (":", false, false).getIntValue();
            ribbonTo = value.fromFirstOccurrenceOf (":", false, false).getIntValue();

            if (ribbonFrom > 120 || ribbonTo > 120)
                return fail ("--ribbon bands run from 0 to 120", 2);
        }
        else if (a == "--type-menu")
        {
            if (! next (value) || value.isEmpty() || ! value.containsOnly ("0123456789") || value.getIntValue() > 120)
                return fail ("--type-menu needs a band from 0 to 120", 2);

            typeMenuBand = value.getIntValue();
        }
        else if (a == "--scale")
        {
            const auto number = next (value) ? ParameterText::number (value) : std::nullopt;
            if (! number || *number < 0.5 || *number > 2.5)
                return fail ("--scale needs a number from 0.5 to 2.5", 2);

            scale = *number;
        }
        else
            return fail ("unknown argument " + a + " (see --help)", 2);
    }

    if (output.isEmpty())
        return fail ("no output file given (-o FILE.png)", 2);

    if (modeHover > 0 && ! modeMenu)
        return fail ("--mode-hover goes with --mode-menu", 2);

    if (! juce::StringArray { "knobs", "list", "strip", "overlay" }.contains (mode))
        return fail ("--mode must be knobs, list, strip or overlay", 2);

    if (card.isNotEmpty() && card != "about" && card != "save" && card != "quickstart")
        return fail ("--card must be about, save or quickstart", 2);

    // The snapshot is painted in software whatever the machine offers.
    setenv ("WRENEQ_NO_GL", "1", 1);

    LucentWeaverProcessor processor;

    if (statePath.isNotEmpty())
        if (const auto r = loadState (processor, juce::File::getCurrentWorkingDirectory().getChildFile (statePath)); r.failed())
            return fail (r.getErrorMessage());

    if (preset.isNotEmpty())
        if (const auto r = loadPreset (processor, preset); r.failed())
            return fail (r.getErrorMessage());

    if (slotBPath.isNotEmpty())
    {
        LucentWeaverProcessor scratch;
        if (const auto r = loadState (scratch, juce::File::getCurrentWorkingDirectory().getChildFile (slotBPath)); r.failed())
            return fail (r.getErrorMessage());
        processor.abComparison.setSlot (1, scratch.apvts.copyState());
    }

    // A picture shows the tutorial only when asked for, whatever the machine's marker says.
    LucentWeaverEditor::Environment environment;
    environment.autoStartTutorial = false;
    auto editor = std::make_unique<LucentWeaverEditor> (processor, std::move (environment));

    // What a press on the switch does (its position inside the switch does not matter).
    for (int i = 0; i < abClicks; ++i)
        EditorTestAccess (*editor).presets().selectSlot (1 - EditorTestAccess (*editor).abSwitch().getSelectedSlot());

    if (mode == "overlay" && ! EditorTestAccess (*editor).isOverlayMode())
    {
        EditorTestAccess (*editor).overlayButton().setToggleState (true, juce::dontSendNotification);
        EditorTestAccess (*editor).overlayClicked();
    }
    else if (mode == "list" || mode == "strip")
    {
        EditorTestAccess (*editor).viewStyleFlipped (mode == "strip");
    }
    else if (mode == "knobs" && EditorTestAccess (*editor).isOverlayMode())
    {
        EditorTestAccess (*editor).overlayButton().setToggleState (false, juce::dontSendNotification);
        EditorTestAccess (*editor).overlayClicked();
    }

    if (card == "about")
        EditorTestAccess (*editor).setAboutVisible (true);
    else if (card == "save")
        EditorTestAccess (*editor).presets().showSaveCard();
    else if (card == "quickstart")
        EditorTestAccess (*editor).guidance().setQuickStartVisible (true);

    processor.isolateRequested.store (isolate);
    EditorTestAccess (*editor).applyGuiScale ((float) scale, false);
    pump (120); // one poll of the parameters fills the knobs and readouts

    // The curve eases in over its first frames: paint once and let it settle.
    editor->createComponentSnapshot (editor->getLocalBounds(), true, (float) scale);
    pump (250);

    if (ribbonFrom >= 0)
        EditorTestAccess (*editor).showBandMoveRibbon (ribbonFrom, ribbonTo, 100.0);

    if (tutorialStep > 0)
    {
        EditorTestAccess (*editor).guidance().startTutorial();

        for (int i = 1; i < tutorialStep; ++i)
            EditorTestAccess (*editor).tutorial().nextStep();

        pump (120); // the demonstration's curve settles
        editor->createComponentSnapshot (editor->getLocalBounds(), true, (float) scale);
        pump (250);
    }

    if (typeMenuBand >= 0)
        EditorTestAccess (*editor).showFilterTypeMenu (typeMenuBand);

    if (findFile.isNotEmpty())
        if (const auto r = showFindings (processor, *editor, findFile); r.failed())
            return fail (r.getErrorMessage());

    if (matchFiles.isNotEmpty())
        if (const auto r = showMatch (processor, *editor, juce::StringArray::fromTokens (matchFiles, ",", {})); r.failed())
            return fail (r.getErrorMessage());

    if (modeMenu)
    {
        auto& character = EditorTestAccess (*editor).character();
        character.openMenu();
        if (auto* menu = character.openedMenu(); menu != nullptr && modeHover > 0)
        {
            const auto at = menu->rowBounds (modeHover - 1).getCentre().toFloat();
            menu->mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                               0.0f, menu, menu, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(),
                                               0, false));
        }
    }

    auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, (float) scale);

    if (presetMenu)
    {
        const auto menu = EditorTestAccess (*editor).presets().buildMenu();
        const auto bar = EditorTestAccess (*editor).presetBar().getBounds();
        const auto menuImage = paintMenu (EditorTestAccess (*editor).lookAndFeel(), menu.menu, bar.getWidth(), (float) scale);
        const auto s = (float) scale;
        const int x = juce::roundToInt ((float) bar.getX() * s), y = juce::roundToInt ((float) (bar.getBottom() + 2) * s);
        juce::Image canvas (juce::Image::ARGB, image.getWidth(), juce::jmax (image.getHeight(), y + menuImage.getHeight() + 8), true);
        juce::Graphics g (canvas);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (image, 0, 0);
        g.drawImageAt (menuImage, x, y);
        image = canvas;
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (output);
    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return fail ("cannot encode the picture as PNG");
    if (const auto written = SafeFileWriter::write (file, png.getData(), png.getDataSize()); written.failed())
        return fail (written.getErrorMessage());

    if (saveStatePath.isNotEmpty())
        if (const auto r = saveState (processor, juce::File::getCurrentWorkingDirectory().getChildFile (saveStatePath)); r.failed())
            return fail (r.getErrorMessage());

    std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")"
              << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return run (args);
}
