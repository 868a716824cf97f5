/*
 * Shows one band as a console column: a type selector and four knobs, repositioned by sync on each
 * refresh and edited by dragging or typing. Knob callbacks go through dragStarted, valueChanged
 * and dragEnded. These write gain, Q and slope through the owner's context inside a held gesture
 * while a knob is held, and set the owner's dragging flag so the timer stops refreshing. The
 * frequency knob writes no parameter: it walks the band itself to another index through BandWalk
 * and the host's moveBand, and the column then follows the band it reached. syncing, heldKnob,
 * ignoreUntilRelease and the cached values keep programmatic knob moves, abandoned drags and
 * unchanged refreshes from reaching the parameters.
 */
#include "editor/panels/BandStripColumn.h"

#include "editor/SliderRanges.h"
#include "editor/panels/BandItemPaint.h"
#include "editor/guidance/HelpTexts.h"
#include "engine/FrequencyTable.h"
#include "engine/WeaverEngine.h"
#include "style/WeaverLookAndFeel.h"
#include "style/VelaPalette.h"

#include <cmath>

namespace
{
// Knobs are square, and resized centres them in their half of the column.
constexpr int kKnobSize = 50;
// The highest band index, the top of the frequency knob's range and the clamp in valueChanged.
constexpr int kMaxBand = WeaverEngine::kNumBands - 1;
} // namespace

BandStripView::Column::Column (BandStripView& o) : owner (o)
{
    setTooltip (HelpTexts::consoleStrip());

    SliderRanges::apply (gainKnob, ParamIDs::BandGain);
    SliderRanges::apply (qKnob, ParamIDs::BandQ, BandLimits::kQKnobMidpoint);
    // Each step of the frequency knob is one band index; a drag across the full range covers 620
    // px.
    freqKnob.setRange (0.0, (double) kMaxBand, 1.0);
    freqKnob.setMouseDragSensitivity (620);
    // The slope knob moves in whole steps, converted to and from a slope by BandLimits.
    slopeKnob.setRange (0.0, (double) (BandLimits::kNumSlopeSteps - 1), 1.0);
    slopeKnob.setMouseDragSensitivity (220);
    slopeKnob.setTooltip (HelpTexts::stripSlopeSwitch());

    setUpKnob (gainKnob, GainCell);
    setUpKnob (freqKnob, FreqCell);
    setUpKnob (qKnob, QCell);
    setUpKnob (slopeKnob, SlopeCell);
}

BandStripView::Column::~Column()
{
    // A knob destroyed while held reports the end of its drag as it goes: nothing here may
    // answer that any more.
    for (auto* knob : { &gainKnob, &freqKnob, &qKnob, &slopeKnob })
    {
        knob->onValueChange = nullptr;
        knob->onDragStart = nullptr;
        knob->onDragEnd = nullptr;
    }
}

void BandStripView::Column::setUpKnob (juce::Slider& knob, Cell cell)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setBufferedToImage (true);
    // The lambdas hold this column, which is why the destructor clears them before the knobs go.
    knob.onDragStart = [this, &knob] { dragStarted (knob); };
    knob.onDragEnd = [this] { dragEnded(); };
    knob.onValueChange = [this, cell] { valueChanged (cell); };
    addAndMakeVisible (knob);
}

void BandStripView::Column::assign (int newBand)
{
    band = newBand;
    // Values no band can have, so the next sync always sees a change and moves every knob to the
    // new band.
    cached = { 1e9f, 1e9f, -1, 1e9f };
    cachedBand = -1;
    repaint();
}

bool BandStripView::Column::isHeld (const juce::Slider& knob) const
{
    // Covers a press that has not yet become a drag, as well as the drag this column took.
    return heldKnob == &knob || knob.isMouseButtonDown();
}

void BandStripView::Column::setKnob (juce::Slider& knob, double value)
{
    // syncing stays true for this call only, so valueChanged and dragStarted ignore anything the
    // move causes.
    const juce::ScopedValueSetter<bool> quiet (syncing, true);
    knob.setValue (value, juce::dontSendNotification);
}

bool BandStripView::Column::sync (const BandListing::BandValues& values, bool selected)
{
    // Nothing changed since the last sync: no knob moves and the caller does not repaint.
    if (values == cached && selected == cachedSelected && band == cachedBand)
        return false;

    cached = values;
    cachedSelected = selected;
    cachedBand = band;

    // Never pull a knob away from the hand that holds it; the refresh after release moves it.
    const std::pair<juce::Slider*, double> targets[] = {
        { &gainKnob, values.gain },
        { &qKnob, values.q },
        { &slopeKnob, BandLimits::stepForSlope (values.slope) },
        { &freqKnob, band },
    };

    for (const auto& [knob, value] : targets)
    {
        if (isHeld (*knob))
            cachedBand = -1;   // not shown yet: the refresh after release must still move it
        else
            setKnob (*knob, value);
    }

    // True even when a held knob was skipped, so the values under the knobs still repaint.
    return true;
}

void BandStripView::Column::abandonDrag() noexcept
{
    // The slider will still report its release; the flag makes dragEnded and valueChanged drop the
    // rest of that drag.
    if (heldKnob != nullptr)
        ignoreUntilRelease = true;

    heldKnob = nullptr;
    walk.end();
}

void BandStripView::Column::dragStarted (juce::Slider& knob)
{
    // Ignored while sync moves a knob, when the column has no band or when there is no engine.
    if (syncing || band < 0 || owner.context.engine() == nullptr)
        return;

    // A drag that never saw its release ends here, gesture and all.
    if (owner.dragging)
        owner.cancelDrag();

    ignoreUntilRelease = false;
    heldKnob = &knob;
    // While set, the owner's timer does not refresh, so this item keeps its band until the drag
    // ends.
    owner.dragging = true;

    // Only the frequency knob walks the band, starting from the band the column shows now.
    if (&knob == &freqKnob)
        walk.begin (band);
}

void BandStripView::Column::dragEnded()
{
    // A release whose press was ignored by dragStarted leaves heldKnob null, so it does not call
    // finishDrag.
    const auto wasHeld = heldKnob != nullptr;
    heldKnob = nullptr;
    walk.end();

    if (ignoreUntilRelease)
    {
        ignoreUntilRelease = false;
        return;
    }

    if (wasHeld)
        owner.finishDrag();
}

void BandStripView::Column::valueChanged (Cell cell)
{
    const auto& context = owner.context;

    if (syncing || ignoreUntilRelease || band < 0 || context.engine() == nullptr)
        return;

    // A change while no knob is held is written as a gesture of its own, not into an open drag.
    const auto held = heldKnob != nullptr;

    switch (cell)
    {
        case GainCell:  context.write (ParamIDs::BandGain, band, (float) gainKnob.getValue(), held); break;
        case QCell:     context.write (ParamIDs::BandQ, band, (float) qKnob.getValue(), held); break;
        case SlopeCell: context.write (ParamIDs::BandSlope, band, BandLimits::slopeForStep ((int) slopeKnob.getValue()), held); break;
        // The knob value is rounded and clamped to a band index, so 12.6 asks for band 13.
        case FreqCell:  walkTo (juce::jlimit (0, kMaxBand, (int) std::lround (freqKnob.getValue()))); break;
    }

    // band is already the reached band when a frequency walk moved it.
    context.bandEdited (band);
    repaint();
}

void BandStripView::Column::walkTo (int target)
{
    const auto& context = owner.context;

    // A move happens only when the walk accepts the target, the target differs and a host exists.
    if (walk.request (target) && target != band && context.host != nullptr)
    {
        const auto reached = context.moveBand (band, target);

        if (reached != band)
        {
            // The column follows the band it moved; cachedBand -1 makes the next sync push every
            // knob for it.
            band = reached;
            cachedBand = -1;
        }
    }

    // The knob shows where the band is, not where the pointer asked for; no parameter moves.
    if (juce::roundToInt (freqKnob.getValue()) != band)
        setKnob (freqKnob, band);
}

void BandStripView::Column::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The type row is at most 15 px high, inside 3 px margins at the top and bottom.
    const auto typeH = juce::jmin (juce::jmax (0, h - 6), 15);
    const auto inner = juce::jmax (0, w - 8);
    const auto half = inner / 2;
    typeArea = { 4, 3, inner, typeH };

    auto rest = juce::jmax (0, h - 6) - typeH;
    // The two knob rows (142 px together) sit in the middle of what is left.
    const auto pad = juce::jmin (rest, juce::jmax (0, (rest - 142) / 2));
    const auto top1 = typeH + pad + 3;
    rest -= pad;

    // Each knob is centred in its half of the inner width; a 100 px column gives x = 2 and x = 48.
    const auto leftKnobX = (half - kKnobSize) / 2 + 4;
    const auto rightKnobX = (inner - half - kKnobSize) / 2 + half + 4;

    const auto placeRow = [&] (int top, int cellH, Cell left, juce::Slider& leftKnob, Cell right, juce::Slider& rightKnob)
    {
        const auto labelH = juce::jmin (cellH, 8);
        const auto valueH = juce::jmin (cellH - labelH, 11);
        // The knob is centred vertically between its legend above and its value below.
        const auto knobY = top + labelH + (cellH - labelH - valueH - kKnobSize) / 2;

        labelAreas[(size_t) left] = { 4, top, half, labelH };
        leftKnob.setBounds (leftKnobX, knobY, kKnobSize, kKnobSize);
        valueAreas[(size_t) left] = { 4, top + cellH - valueH, half, valueH };

        labelAreas[(size_t) right] = { half + 4, top, inner - half, labelH };
        rightKnob.setBounds (rightKnobX, knobY, kKnobSize, kKnobSize);
        valueAreas[(size_t) right] = { half + 4, top + cellH - valueH, inner - half, valueH };
    };

    const auto cellH1 = juce::jmin (rest, 69);
    placeRow (top1, cellH1, GainCell, gainKnob, FreqCell, freqKnob);

    rest -= cellH1;
    const auto gap = juce::jmin (rest, 4);
    placeRow (top1 + cellH1 + gap, juce::jmin (rest - gap, 69), QCell, qKnob, SlopeCell, slopeKnob);
}

void BandStripView::Column::paint (juce::Graphics& g)
{
    // Nothing is painted when begin returns nothing.
    const auto item = BandItemPaint::begin (g, owner.context, band, getLocalBounds(), BandItemPaint::Orientation::Column);

    if (! item)
        return;

    const auto& values = item->values;
    const auto selected = item->selected;
    const auto accent = item->accent;
    const auto white = juce::Colours::white;

    const juce::String typeName (WeaverEngine::getFilterTypeName (values.type));
    const auto typeFont = WeaverLookAndFeel::getValueFont (10.5f);
    g.setFont (typeFont);
    g.setColour (white.withAlpha (hover ? 0.95f : 0.72f));
    g.drawText (typeName, typeArea, juce::Justification::centred, false);

    const auto type = typeArea.toFloat();
    const auto m = type.getCentreY();
    // The chevron sits 7 px right of the right edge of the centred type name.
    const auto cx = type.getCentreX() + typeFont.getStringWidthFloat (typeName) * 0.5f + 7.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 2.6f, m - 1.3f);
    chevron.lineTo (cx, m + 1.3f);
    chevron.lineTo (cx + 2.6f, m - 1.3f);
    g.setColour (accent.withAlpha (hover ? 0.95f : 0.45f));
    g.strokePath (chevron, juce::PathStrokeType (1.1f));

    g.setFont (WeaverLookAndFeel::getCustomLabelFont (6.5f));
    g.setColour (accent.withAlpha (VelaPalette::accentLabelAlpha));
    // The order follows Cell, so each legend lands in the labelArea of its cell.
    const char* labels[] = { "GAIN", "FREQ", "Q", "SLOPE" };

    for (size_t i = 0; i < labelAreas.size(); ++i)
        g.drawText (labels[i], labelAreas[i], juce::Justification::centred, false);

    const auto disc = [&] (float diameter, juce::Colour c)
    {
        g.setColour (c);
        // The disc is centred at (8, 10) in the column's top-left corner: a halo with a dot when
        // selected, a faint dot otherwise.
        g.fillEllipse (8.0f - diameter * 0.5f, 10.0f - diameter * 0.5f, diameter, diameter);
    };

    if (selected)
    {
        disc (7.0f, accent.withAlpha (0.35f));
        disc (3.2f, accent);
    }
    else
    {
        disc (3.2f, accent.withAlpha (0.4f));
    }

    const auto gain = values.gain == 0.0f ? 0.0f : values.gain;   // no "-0.0"
    g.setFont (WeaverLookAndFeel::getValueFont (9.5f));
    g.setColour (accent.withAlpha (0.9f));
    // Gains that are zero or above get a plus sign: 3 shows as "+3.0 dB".
    g.drawText ((gain >= 0.0f ? "+" : "") + juce::String (gain, 1) + " dB", valueAreas[GainCell], juce::Justification::centred, false);
    g.setColour (accent.withAlpha (0.92f));
    g.drawText (BandListing::bandFrequencyText (band), valueAreas[FreqCell], juce::Justification::centred, false);

    g.setFont (WeaverLookAndFeel::getValueFont (9.0f));
    g.setColour (accent.withAlpha (0.9f));
    g.drawText (juce::String (values.q, 2), valueAreas[QCell], juce::Justification::centred, false);
    // Whole dB per octave, with no unit under the knob.
    g.drawText (juce::String (BandListing::slopeDbPerOctave (values.slope)), valueAreas[SlopeCell], juce::Justification::centred, false);
}

void BandStripView::Column::mouseMove (const juce::MouseEvent& e)
{
    // Hover follows the type selector only, and a repaint happens only when it flips.
    if (const auto inside = typeArea.contains (e.getPosition()); inside != hover)
    {
        hover = inside;
        repaint();
    }
}

void BandStripView::Column::mouseExit (const juce::MouseEvent&)
{
    if (hover)
    {
        hover = false;
        repaint();
    }
}

void BandStripView::Column::mouseUp (const juce::MouseEvent& e)
{
    // Only a single click that did not drag can type; the first click of a double-click schedules
    // typing and the second cancels it.
    if (e.mouseWasDraggedSinceMouseDown() || e.getNumberOfClicks() != 1 || band < 0 || owner.context.engine() == nullptr)
        return;

    const auto values = BandListing::read (*owner.context.engine(), band);
    const struct
    {
        Cell cell;
        ValueParser::Kind kind;
        juce::String current;
    } cells[] = {
        { GainCell, ValueParser::Kind::Gain, juce::String (values.gain, 1) + " dB" },
        { FreqCell, ValueParser::Kind::Frequency, juce::String (FrequencyTable::bandName (band)) },
        { QCell, ValueParser::Kind::Q, juce::String (values.q, 2) },
        { SlopeCell, ValueParser::Kind::Slope, juce::String (BandListing::slopeDbPerOctave (values.slope)) + " dB/oct" },
    };

    // The cell is chosen by where the press landed, and its current text uses the same format
    // typeValue returns.
    for (const auto& c : cells)
        if (valueAreas[(size_t) c.cell].contains (e.getMouseDownPosition().toInt()))
            owner.scheduleTyping (band, c.kind, localAreaToGlobal (valueAreas[(size_t) c.cell]), c.current);
}

void BandStripView::Column::mouseDoubleClick (const juce::MouseEvent&)
{
    // Cancels the typing that the first click of this double-click scheduled.
    owner.cancelTyping();
}

void BandStripView::Column::mouseDown (const juce::MouseEvent& e)
{
    // Any press cancels pending typing, even one that returns early because the column has no
    // band.
    owner.cancelTyping();
    if (owner.context.engine() == nullptr || band < 0)
        return;

    // The band is selected before the type menu opens, so the menu works on the selected band.
    owner.context.selectBand (band);

    if (typeArea.contains (e.getPosition()))
        showTypeMenu();
}

void BandStripView::Column::showTypeMenu()
{
    // The menu drops from the selector's width over the whole column.
    const auto screen = localAreaToGlobal (getLocalBounds());
    const auto typeScreen = localAreaToGlobal (typeArea);
    owner.openTypeMenu (band, { typeScreen.getX(), screen.getY(), typeScreen.getWidth(), screen.getHeight() });
}
