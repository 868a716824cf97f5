/*
 * Runs the match panel, a card over the foot of the editor that owns a MatchSession while it
 * shows. The card drives the session from its buttons, slider and a regular poll. open() creates
 * the session if there is none, and close() destroys it along with any file chooser, so every
 * handler checks for a null session. poll() brings in learning and loading progress. When the
 * session reports a change, it refreshes the controls and calls previewChanged; otherwise it
 * repaints only the two status rows while work is under way.
 */
#include "editor/match/MatchCard.h"

#include "editor/cards/OverlayCards.h"
#include "analysis/InputTap.h"
#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

namespace
{
// Card-local layout: a kPad margin, a kLabelW label column, then controls; the two status rows sit
// at kRowY.
constexpr int kPad = 16, kLabelW = 92, kRowH = 24;
constexpr int kRowY[] = { 36, 68 };     // reference, track
constexpr int kSettingsY = 104, kFootY = 150;

// One decimal place and a unit: 12.34 becomes "12.3 s".
juce::String secondsText (double s)
{
    return juce::String (s, 1) + " s";
}
} // namespace

MatchCard::MatchCard (const WeaverLookAndFeel& lnf, Hooks h, InputTap& c, SettingsWriter& w)
    : lookAndFeel (lnf), hooks (std::move (h)), capture (c), writer (w)
{
    // Both the card and its children take clicks, and the card wants focus so Escape reaches
    // keyPressed.
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);

    for (auto* b : { &referenceButton, &learnReferenceButton, &learnTrackButton, &applyButton, &cancelButton,
                     &smoothButtons[0], &smoothButtons[1], &smoothButtons[2] })
    {
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (VelaPalette::cardButton));
        addAndMakeVisible (*b);
    }
    for (int i = 0; i < 3; ++i)
    {
        // Clicking does not toggle these buttons. Their lit state is set only by updateControls,
        // from the session's smoothing.
        smoothButtons[i].setClickingTogglesState (false);
        smoothButtons[i].setColour (juce::TextButton::buttonOnColourId, lookAndFeel.accent.withAlpha (0.45f));
        // The index is cast straight to MatchFit::Smoothing, so the buttons' order must follow
        // that enum's order.
        smoothButtons[i].onClick = [this, i]
        {
            if (session != nullptr)
                session->setSmoothing ((MatchFit::Smoothing) i);
            updateControls();
            hooks.previewChanged();
        };
    }

    referenceButton.onClick = [this]
    {
        // The chooser is kept as a member because launchAsync returns at once. The SafePointer
        // covers a card deleted before the dialog answers, and an empty result, as from
        // cancelling, is ignored.
        chooser = std::make_unique<juce::FileChooser> ("Choose a reference", juce::File(), "*.wav;*.aif;*.aiff;*.flac;*.ogg");
        juce::Component::SafePointer<MatchCard> safe (this);
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe] (const juce::FileChooser& fc)
                              {
                                  if (safe != nullptr && fc.getResult() != juce::File())
                                      safe->chooseReferenceFile (fc.getResult());
                              });
    };
    learnReferenceButton.onClick = [this] { learnClicked (MatchSession::Side::Reference); };
    learnTrackButton.onClick = [this] { learnClicked (MatchSession::Side::Track); };
    applyButton.onClick = [this]
    {
        // A failed apply leaves the card open.
        if (session != nullptr && session->apply())
            close (true);
    };
    cancelButton.onClick = [this] { close (false); };

    amountSlider.setRange (0.0, 100.0, 1.0);
    amountSlider.setValue (100.0, juce::dontSendNotification);
    amountSlider.setDoubleClickReturnValue (true, 100.0);
    amountSlider.setColour (juce::Slider::thumbColourId, lookAndFeel.accent);
    amountSlider.setColour (juce::Slider::trackColourId, lookAndFeel.accent.withAlpha (0.5f));
    // The fit is redone when the drag ends (it takes tens of milliseconds); the value shows at once.
    amountSlider.onValueChange = [this]
    {
        // While the mouse is down, only the readout and preview follow, because each fit takes
        // time. onDragEnd then sets the amount once. Changes made with no button down set it at
        // once.
        if (session != nullptr && ! amountSlider.isMouseButtonDown())
            session->setAmount (amountSlider.getValue() / 100.0);
        repaint();
        hooks.previewChanged();
    };
    amountSlider.onDragEnd = [this]
    {
        if (session != nullptr)
            session->setAmount (amountSlider.getValue() / 100.0);
        hooks.previewChanged();
    };
    addAndMakeVisible (amountSlider);
    // The card starts hidden until open().
    setVisible (false);
}

MatchCard::~MatchCard() = default;

juce::Rectangle<int> MatchCard::cardFor (juce::Rectangle<int> editor)
{
    // At most kMaxCardWidth wide, keeping 48 px each side, and 8 px above the editor's bottom.
    // Example: for a 900 px editor at x 0 with kMaxCardWidth above 804, w is 804 and x is 48.
    const auto w = juce::jmin (kMaxCardWidth, editor.getWidth() - 96);
    return { editor.getCentreX() - w / 2, editor.getBottom() - kCardHeight - 8, w, kCardHeight };
}

void MatchCard::open (juce::Rectangle<int> editorBounds, double sampleRate)
{
    // An existing session is kept with its learnt spectra and its amount. A new one starts the
    // slider back at 100 % without notifying.
    if (session == nullptr)
    {
        session = std::make_unique<MatchSession> (capture, writer, sampleRate);
        amountSlider.setValue (100.0, juce::dontSendNotification);
    }
    setBounds (cardFor (editorBounds));
    updateControls();
    setVisible (true);
    // Raises the card over the editor's children without taking focus.
    toFront (false);
    hooks.previewChanged();
}

void MatchCard::close (bool applied)
{
    chooser.reset();
    session.reset(); // stops a load or a capture under way
    setVisible (false);
    // closed is told whether the match was applied; Cancel and Escape pass false.
    hooks.closed (applied);
}

void MatchCard::chooseReferenceFile (const juce::File& file)
{
    if (session == nullptr)
        return;
    session->loadReference (file);
    updateControls();
    repaint();
}

void MatchCard::learnClicked (MatchSession::Side side)
{
    if (session == nullptr)
        return;
    // Learn on the side already learning stops it; otherwise it starts that side. updateControls
    // keeps the other side's button disabled meanwhile.
    if (session->learning() == side)
        session->stopLearning();
    else
        session->startLearning (side);
    updateControls();
    repaint();
}

void MatchCard::poll()
{
    if (session == nullptr)
        return;

    // busy is read before session->poll(), so the status rows still repaint on the tick where the
    // work ends, even if poll reports nothing new.
    const bool busy = session->isLoading() || session->learning().has_value();
    if (session->learning().has_value())
        meterDb = capture.takePeakDb();

    if (session->poll())
    {
        updateControls();
        repaint();
        hooks.previewChanged();
    }
    else if (busy)
    {
        // Only the status rows redraw on a busy tick with no change, which keeps the progress bar
        // and timer moving without repainting the whole card.
        repaint (statusArea (0).getUnion (statusArea (1)));
    }
}

void MatchCard::updateControls()
{
    const auto* s = session.get();
    // With no session, every control here is disabled and no smoothing button is lit.
    const auto learning = s != nullptr ? s->learning() : std::nullopt;
    const bool loading = s != nullptr && s->isLoading();

    learnReferenceButton.setButtonText (learning == MatchSession::Side::Reference ? "Stop" : "Learn reference");
    learnTrackButton.setButtonText (learning == MatchSession::Side::Track ? "Stop" : "Learn track");
    // Learning the reference waits while a file loads; learning the track does not.
    learnReferenceButton.setEnabled (s != nullptr && ! loading && learning != MatchSession::Side::Track);
    learnTrackButton.setEnabled (s != nullptr && learning != MatchSession::Side::Reference);
    referenceButton.setEnabled (s != nullptr && ! learning.has_value());
    // Apply needs a fit and no learning or loading under way.
    applyButton.setEnabled (s != nullptr && s->fit().has_value() && ! learning.has_value() && ! loading);
    for (int i = 0; i < 3; ++i)
        smoothButtons[i].setToggleState (s != nullptr && (int) s->getSmoothing() == i, juce::dontSendNotification);
}

void MatchCard::resized()
{
    const int x = kPad + kLabelW;
    for (int row = 0; row < 2; ++row)
    {
        auto& learn = row == 0 ? learnReferenceButton : learnTrackButton;
        learn.setBounds (x + 112, kRowY[row], 124, kRowH);
    }
    referenceButton.setBounds (x, kRowY[0], 104, kRowH);
    amountSlider.setBounds (x, kSettingsY, 200, kRowH);
    // Past the slider (200), the percent readout and gap (48) and the SMOOTHING label (110). This
    // matches paint(), which draws the readout at x + 204 and the label at x + 248.
    const int smoothX = x + 200 + 48 + 110;
    for (int i = 0; i < 3; ++i)
        smoothButtons[i].setBounds (smoothX + i * 70, kSettingsY, 64, kRowH);
    applyButton.setBounds (getWidth() - kPad - 90, kFootY, 90, 26);
    // Cancel is placed from Apply's x, so Apply must be set first. paint() reads Cancel's x to
    // size the foot text.
    cancelButton.setBounds (applyButton.getX() - 8 - 90, kFootY, 90, 26);
}

juce::Rectangle<int> MatchCard::statusArea (int row) const
{
    // Starts after the Learn column: the label column, 112 to the Learn button, its 124 width,
    // then a 12 px gap. With kPad 16 and kLabelW 92 that is x 356.
    const int x = kPad + kLabelW + 112 + 124 + 12;
    return { x, kRowY[row], juce::jmax (0, getWidth() - x - kPad), kRowH };
}

void MatchCard::paintStatus (juce::Graphics& g, int row)
{
    const auto area = statusArea (row);
    const auto side = row == 0 ? MatchSession::Side::Reference : MatchSession::Side::Track;
    // Reached only from paint() after its null-session check, so the session is present here.
    const auto& spectrum = row == 0 ? session->reference() : session->track();
    g.setFont (WeaverLookAndFeel::getValueFont (10.5f));

    // A bar 6 px tall, 9 px down the row, at most 140 px wide.
    const auto bar = area.withTrimmedTop (9).withHeight (6).withWidth (juce::jmin (140, area.getWidth()));
    juce::String text;
    if (row == 0 && session->isLoading())
    {
        const auto done = (float) session->loadProgress();
        g.setColour (juce::Colour (VelaPalette::saveField));
        g.fillRect (bar);
        g.setColour (lookAndFeel.accent);
        // Example: a loadProgress of 0.25 on a 140 px bar fills 35 px and reads "Reading 25 %".
        g.fillRect (bar.withWidth (juce::roundToInt ((float) bar.getWidth() * done)));
        text = "Reading " + juce::String (juce::roundToInt (done * 100.0f)) + " %";
    }
    else if (session->learning() == side)
    {
        // Maps -60..0 dB onto 0..1: a peak of -15 dB fills three quarters, anything below -60 dB
        // shows empty, and anything above 0 dB shows full.
        const auto level = juce::jlimit (0.0f, 1.0f, (meterDb + 60.0f) / 60.0f);
        g.setColour (juce::Colour (VelaPalette::saveField));
        g.fillRect (bar);
        g.setColour (juce::Colour (VelaPalette::matchMeter));
        g.fillRect (bar.withWidth (juce::roundToInt ((float) bar.getWidth() * level)));
        text = "Listening " + secondsText (capture.elapsedSeconds()) + " of " + secondsText (InputTap::kMaxSeconds);
    }
    else if (spectrum.has_value())
        text = spectrum->label + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + secondsText (spectrum->countedSeconds) + " learnt";
    else
        text = row == 0 ? "A file, or the input while the host plays" : "The input while the host plays";

    // Whenever a bar is drawn, the text moves right past it and keeps the neutral colour, even if
    // a spectrum exists.
    const bool withBar = (row == 0 && session->isLoading()) || session->learning() == side;
    g.setColour (juce::Colour (spectrum.has_value() && ! withBar ? (row == 0 ? VelaPalette::matchReference : VelaPalette::matchTrack)
                                                                 : VelaPalette::infoText));
    g.drawText (text, area.withTrimmedLeft (withBar ? bar.getWidth() + 10 : 0), juce::Justification::centredLeft, true);
}

void MatchCard::paint (juce::Graphics& g)
{
    // The card background is drawn even with no session; everything else needs one.
    OverlayCards::paintOverlayCard (g, getLocalBounds().toFloat(), lookAndFeel);
    if (session == nullptr)
        return;

    g.setFont (WeaverLookAndFeel::getCustomLabelFont (11.0f));
    g.setColour (lookAndFeel.accent.withAlpha (0.92f));
    g.drawText ("MATCH", kPad, 10, 200, 16, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (VelaPalette::infoText));
    g.setFont (WeaverLookAndFeel::getCustomLabelFont (10.0f));
    g.drawText ("REFERENCE", kPad, kRowY[0], kLabelW, kRowH, juce::Justification::centredLeft, true);
    g.drawText ("TRACK", kPad, kRowY[1], kLabelW, kRowH, juce::Justification::centredLeft, true);
    g.drawText ("AMOUNT", kPad, kSettingsY, kLabelW, kRowH, juce::Justification::centredLeft, true);
    const int x = kPad + kLabelW;
    g.drawText ("SMOOTHING", x + 248, kSettingsY, 110, kRowH, juce::Justification::centredLeft, true);
    g.setFont (WeaverLookAndFeel::getValueFont (10.5f));
    // The readout reads the slider directly, so it follows a drag before the session's amount
    // does.
    g.drawText (juce::String (juce::roundToInt (amountSlider.getValue())) + " %", x + 204, kSettingsY, 44, kRowH,
                juce::Justification::centredLeft, true);

    paintStatus (g, 0);
    paintStatus (g, 1);

    // The foot: what went wrong, or how closely the fit follows its target.
    juce::String foot;
    auto colour = juce::Colour (VelaPalette::infoText);
    // A session message takes precedence over the fit summary and is drawn in the failure colour.
    if (session->message().isNotEmpty())
    {
        foot = session->message();
        colour = juce::Colour (VelaPalette::saveFailed);
    }
    else if (const auto& fit = session->fit())
        foot = "Fit within " + juce::String (fit->residualRmsDb, 2) + " dB rms of the target over "
             + juce::String (fit->target.numActive) + " bands; Apply sets every band.";
    else
        foot = "Learn a reference and the track to see the match on the graph.";
    g.setColour (colour);
    // The foot is fitted into at most two lines in the space left of Cancel.
    g.drawFittedText (foot, kPad, kFootY, juce::jmax (0, cancelButton.getX() - kPad - 8), 26, juce::Justification::centredLeft, 2);
}

bool MatchCard::keyPressed (const juce::KeyPress& key)
{
    // Escape closes without applying; any other key is left unhandled.
    if (key == juce::KeyPress::escapeKey)
    {
        close (false);
        return true;
    }
    return false;
}
