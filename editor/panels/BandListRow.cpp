/*
 * Implements one band list row. fieldAt maps a point to a cell of BandListView::columnsFor, and
 * mouseDown picks the field under the press and remembers its starting value. mouseDrag turns the
 * vertical distance from the press into a value through BandDragMaths and writes it through the
 * panel context. mouseUp either schedules typing for a plain click or hands the end of the drag to
 * the owner. The owner's dragging flag, shared by every row, suppresses hover effects. A FREQ drag
 * moves the band itself, so it changes which band the row shows.
 */
#include "editor/panels/BandListRow.h"

#include "editor/panels/BandDragMaths.h"
#include "editor/panels/BandItemPaint.h"
#include "editor/typing/ValueParser.h"
#include "engine/FrequencyTable.h"
#include "engine/WeaverEngine.h"
#include "style/WeaverLookAndFeel.h"

namespace
{
using View = BandListView;

// Index into columnsFor() of a field's cell.
int cellIndex (int field) noexcept
{
    // Column 0 is the marker dot, which has no field, so None and unknown codes give -1; callers
    // check for it before indexing.
    switch (field)
    {
        case View::Freq:  return 1;
        case View::Type:  return 2;
        case View::Gain:  return 3;
        case View::Q:     return 4;
        case View::Slope: return 5;
        default:          return -1;
    }
}

bool showsGain (int type) noexcept
{
    // Notch and all-pass bands show a dash in place of their gain, without arrows.
    return type != BandLimits::Notch && type != BandLimits::AllPass;
}

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
} // namespace

BandListView::Row::Row (BandListView& o) : owner (o)
{
    setTooltip (utf8 ("Drag values vertically to edit \xe2\x80\x94 double-click dB to zero, click TYPE to switch"));
}

void BandListView::Row::assign (int newBand)
{
    band = newBand;
    // Placeholder values (type -1) replace the old band's, so the next sync compares against them
    // instead of the previous band's values.
    cached = { 1e9f, 1e9f, -1, 1e9f };
    cachedSelected = false;
    repaint();
}

bool BandListView::Row::sync (const BandListing::BandValues& values, bool selected)
{
    if (values == cached && selected == cachedSelected)
        return false;

    cached = values;
    cachedSelected = selected;
    return true;
}

void BandListView::Row::abandonDrag() noexcept
{
    // Repaints only when drag arrows were showing. The owner's dragging flag and any open gesture
    // are left for the owner to handle.
    if (dragField != None)
        repaint();

    dragField = None;
    dragDirection = 0;
    walk.end();
}

int BandListView::Row::fieldAt (juce::Point<int> p) const
{
    if (p.y < 0 || p.y >= getHeight())
        return None;

    // The fields array follows the column order of columnsFor, so a press on the marker dot gives
    // None.
    const auto cells = columnsFor (getLocalBounds());
    constexpr int fields[] = { None, Freq, Type, Gain, Q, Slope };

    for (size_t i = 0; i < cells.size(); ++i)
        if (p.x >= cells[i].getX() && p.x < cells[i].getRight())
            return fields[i];

    return None;
}

void BandListView::Row::mouseMove (const juce::MouseEvent& e)
{
    if (const auto f = fieldAt (e.getPosition()); f != hoverField)
    {
        hoverField = f;
        repaint();
    }
}

void BandListView::Row::mouseExit (const juce::MouseEvent&)
{
    if (hoverField != None)
    {
        hoverField = None;
        repaint();
    }
}

void BandListView::Row::mouseDown (const juce::MouseEvent& e)
{
    auto* engine = owner.context.engine();

    // With no engine or no band assigned, the press is ignored entirely and nothing is selected.
    if (engine == nullptr || band < 0)
        return;

    // A drag that never saw its release ends here, gesture and all.
    if (owner.dragging)
        owner.cancelDrag();
    owner.cancelTyping();

    const auto field = fieldAt (e.getPosition());
    const auto values = BandListing::read (*engine, band);
    dragField = None;
    dragDirection = 0;

    // Every later drag position is measured from this start value, not from the previous step. A
    // FREQ drag starts from the band index and opens the walk there.
    switch (field)
    {
        case Gain:  dragStartValue = values.gain; break;
        case Q:     dragStartValue = values.q; break;
        case Slope: dragStartValue = values.slope; break;
        case Freq:  dragStartValue = (float) band; walk.begin (band); break;
        default:    break;
    }

    // Gain, Q, Slope and Freq are codes 1 to 4, so this range covers exactly the draggable fields
    // and leaves out Type and the marker.
    if (field >= Gain && field <= Freq)
    {
        dragField = field;
        owner.beginDrag();
    }

    // Every accepted press selects the band, whichever cell it hits.
    owner.context.selectBand (band);

    if (field == Type)
        showTypeMenu();
}

void BandListView::Row::mouseDrag (const juce::MouseEvent& e)
{
    const auto& context = owner.context;

    if (dragField == None || context.engine() == nullptr || band < 0)
        return;

    // dy is the press's y minus the current y, so upward is positive. For example, a gain drag 25
    // px up from 2.0 dB writes 2.0 + 0.08 × 25 = 4.0 dB before clamping.
    const auto dy = juce::roundToInt (e.mouseDownPosition.y) - e.getPosition().y;
    dragDirection = BandDragMaths::direction (dy);

    switch (dragField)
    {
        case Gain:
            context.write (ParamIDs::BandGain, band, BandDragMaths::gain (dragStartValue, dy), true);
            break;
        case Q:
            context.write (ParamIDs::BandQ, band, BandDragMaths::q (dragStartValue, dy), true);
            break;
        case Slope:
            // The slope is written as the parameter value of a whole step, so it moves only in
            // steps.
            context.write (ParamIDs::BandSlope, band, BandLimits::slopeForStep (BandDragMaths::slopeStep (dragStartValue, dy)), true);
            break;
        case Freq:
        {
            const auto target = BandDragMaths::freqTarget (dragStartValue, dy);

            // For example, from band 5 a drag of 23 px up gives round(2.3) = 2 and a target of 7.
            // moveBand's returned index becomes this row's band, while later targets are still
            // counted from the start band.
            if (walk.request (target) && target != band && context.host != nullptr)
                band = context.moveBand (band, target);

            break;
        }
        default:
            break;
    }

    // The band reported here is the one as it stands after any move.
    context.bandEdited (band);
    repaint();
}

void BandListView::Row::mouseUp (const juce::MouseEvent& e)
{
    // A plain click on a value: type it in (once no double-click has followed).
    if (! e.mouseWasDraggedSinceMouseDown() && e.getNumberOfClicks() == 1 && band >= 0)
    {
        // The cell is taken from the press position, since the release of a plain click may land
        // slightly off it.
        const auto field = fieldAt (e.getMouseDownPosition().toInt());
        const auto cell = cellIndex (field);
        if (field == Gain || field == Q || field == Slope || field == Freq)
        {
            const auto kind = field == Gain ? ValueParser::Kind::Gain
                            : field == Q    ? ValueParser::Kind::Q
                            : field == Slope ? ValueParser::Kind::Slope
                                             : ValueParser::Kind::Frequency;
            // The starting text comes from the values cached at the last sync, so it matches what
            // the row shows.
            const auto current = field == Gain ? juce::String (cached.gain, 1) + " dB"
                               : field == Q    ? juce::String (cached.q, 2)
                               : field == Slope ? juce::String (BandListing::slopeDbPerOctave (cached.slope)) + " dB/oct"
                                                : juce::String (FrequencyTable::bandName (band));
            // The cell is passed in global coordinates.
            owner.scheduleTyping (band, kind, localAreaToGlobal (columnsFor (getLocalBounds())[(size_t) cell]), current);
        }
    }

    const auto wasDragging = dragField != None;
    dragField = None;
    dragDirection = 0;
    walk.end();

    repaint();

    // Last: ending the drag refreshes the list, which may rebuild (and delete) this row.
    if (wasDragging || owner.dragging)
        owner.finishDrag();
}

void BandListView::Row::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The first click of a double-click has already scheduled typing on release; cancelling it
    // here keeps the field from opening over a value that is being reset.
    owner.cancelTyping();
    if (owner.context.engine() == nullptr || band < 0 || fieldAt (e.getPosition()) != Gain)
        return;

    owner.context.write (ParamIDs::BandGain, band, 0.0f, false);
    owner.context.bandEdited (band);
    repaint();
}

void BandListView::Row::showTypeMenu()
{
    owner.openTypeMenu (band, localAreaToGlobal (columnsFor (getLocalBounds())[2]));
}

void BandListView::Row::drawArrows (juce::Graphics& g, juce::Rectangle<int> cell, float textWidth,
                                                        int field, juce::Colour accent) const
{
    // The arrows sit 6 px to the right of the centred text, placed at the cell centre plus half
    // the text width.
    const auto x = (float) cell.getX() + (float) cell.getWidth() * 0.5f + textWidth * 0.5f + 6.0f;
    const auto m = (float) cell.getY() + (float) cell.getHeight() * 0.5f;

    auto up = 0.22f, down = 0.22f;

    // While this field is dragged, the arrow in the drag's direction is full and the other faint;
    // both stay faint within 2 px of the press. Hovering lights both arrows, unless some row of
    // the list is dragging.
    if (dragField == field)
    {
        up = dragDirection > 0 ? 1.0f : 0.2f;
        down = dragDirection < 0 ? 1.0f : 0.2f;
    }
    else if (hoverField == field && ! owner.dragging)
    {
        up = down = 0.75f;
    }

    juce::Path upPath, downPath;
    upPath.addTriangle (x - 2.2f, m - 1.8f, x + 2.2f, m - 1.8f, x, m - 4.6f);
    downPath.addTriangle (x - 2.2f, m + 1.8f, x + 2.2f, m + 1.8f, x, m + 4.6f);
    g.setColour (accent.withAlpha (up));
    g.fillPath (upPath);
    g.setColour (accent.withAlpha (down));
    g.fillPath (downPath);
}

void BandListView::Row::paint (juce::Graphics& g)
{
    const auto item = BandItemPaint::begin (g, owner.context, band, getLocalBounds(), BandItemPaint::Orientation::Row);

    if (! item)
        return;

    const auto& values = item->values;
    const auto selected = item->selected;
    const auto accent = item->accent;
    const auto white = juce::Colours::white;
    const auto h = (float) getHeight();
    const auto mid = h * 0.5f;
    const auto cells = columnsFor (getLocalBounds());

    // Hover washes are skipped while any row of the list is dragging, in the same way as the hover
    // arrows.
    if (const auto hovered = cellIndex (hoverField); hovered >= 0 && ! owner.dragging)
    {
        const auto cell = cells[(size_t) hovered].toFloat();
        g.setColour (white.withAlpha (0.05f));
        g.fillRoundedRectangle (cell.getX() + 3.0f, 5.0f, cell.getWidth() - 6.0f, h - 10.0f, 4.0f);
    }

    const auto dot = cells[0].toFloat().getCentre();
    const auto disc = [&] (float diameter, juce::Colour c)
    {
        g.setColour (c);
        g.fillEllipse (dot.x - diameter * 0.5f, dot.y - diameter * 0.5f, diameter, diameter);
    };

    // A selected band's dot gets an 8 px halo around its 3.6 px core.
    if (selected)
    {
        disc (8.0f, accent.withAlpha (0.35f));
        disc (3.6f, accent);
    }
    else
    {
        disc (3.6f, accent.withAlpha (0.35f));
    }

    const auto font = WeaverLookAndFeel::getValueFont (11.5f);
    g.setFont (font);

    const auto value = [&] (int field, const juce::String& text, juce::Colour colour, bool arrows)
    {
        const auto cell = cells[(size_t) cellIndex (field)];
        g.setColour (colour);
        g.drawText (text, cell, juce::Justification::centred, false);

        if (arrows)
            drawArrows (g, cell, font.getStringWidthFloat (text), field, accent);
    };

    // The note beside the frequency when the column has room for it and its arrows.
    auto freqText = BandListing::bandFrequencyText (band);
    const auto named = juce::String (FrequencyTable::bandName (band)) + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + freqText;
    // 24 px are kept free for the arrows; a column too narrow for that shows the frequency alone.
    if (font.getStringWidthFloat (named) + 24.0f <= (float) cells[(size_t) cellIndex (Freq)].getWidth())
        freqText = named;
    value (Freq, freqText, selected ? accent : accent.withAlpha (0.92f), true);

    const auto typeHovered = hoverField == Type;
    const juce::String typeName (WeaverEngine::getFilterTypeName (values.type));
    value (Type, typeName, white.withAlpha (typeHovered ? 0.95f : 0.78f), false);

    const auto typeCell = cells[2].toFloat();
    // The chevron sits 8 px to the right of the centred type name and brightens on hover, as the
    // name does.
    const auto cx = typeCell.getCentreX() + font.getStringWidthFloat (typeName) * 0.5f + 8.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 3.0f, mid - 1.5f);
    chevron.lineTo (cx, mid + 1.5f);
    chevron.lineTo (cx + 3.0f, mid - 1.5f);
    g.setColour (accent.withAlpha (typeHovered ? 0.95f : 0.45f));
    g.strokePath (chevron, juce::PathStrokeType (1.2f));

    if (showsGain (values.type))
    {
        const auto gain = values.gain == 0.0f ? 0.0f : values.gain;   // no "-0.0"
        value (Gain, (gain >= 0.0f ? "+" : "") + juce::String (gain, 1), accent.withAlpha (0.92f), true);
    }
    else
    {
        value (Gain, utf8 ("\xe2\x80\x94"), accent.withAlpha (0.28f), false);
    }

    value (Q, juce::String (values.q, 2), accent.withAlpha (0.92f), true);
    value (Slope, juce::String (BandListing::slopeDbPerOctave (values.slope)), accent.withAlpha (0.92f), true);
}
