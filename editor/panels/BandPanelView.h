#pragma once

#include "editor/EditorClock.h"
#include "editor/panels/BandListing.h"
#include "editor/panels/BandPanelContext.h"
#include "editor/panels/BandTypeMenu.h"
#include "engine/WeaverEngine.h"

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// What the band list and the console strip share: one item (a row or a column) per listed band,
// in band order, inside a viewport. Items are built and dropped only by refreshNow(); the 33 ms
// timer leaves them alone while a drag is under way, so an item keeps its band for the whole drag.
//
// View derives from this and provides, to its friend BandPanelView<View>:
//   items()          its std::vector<std::unique_ptr<Item>>, Item constructed from a View&
//   layoutContent()  sizes the content and places the items in it
// Item gives BandPanelView<View> its assign (band), sync (values, selected) and abandonDrag().
// The item type is reached through items() because View's nested Item cannot be named in its
// own base clause. Each View's source file instantiates its BandPanelView explicitly.
template <typename View>
class BandPanelView : public juce::Component,
                      private EditorClock::Timer
{
public:
    static constexpr int kTimerMs = 33;

    BandPanelContext context;

    // Recomputes the listed bands; rebuilds items only when the list changed, and repaints an item
    // only when one of its shown values changed. Never writes a parameter.
    void refreshNow();

    bool isDragging() const noexcept { return dragging; }
    // Ends a drag still under way: its gestures close and its item ignores the rest of it.
    void cancelDrag();

    const std::vector<int>& getBands() const noexcept { return bands; }

    // A type chosen from the type menu opened for `band`. The band may have left the panel while
    // the menu was open; then the choice is dropped.
    void typeChosen (int band, int type);

    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    // A click on a band's value opens the value field once the time for a double-click has
    // passed without one (a double-click on a value does something else); a press cancels it.
    void scheduleTyping (int band, ValueParser::Kind, juce::Rectangle<int> screenArea, const juce::String& current);
    void cancelTyping() noexcept { pendingTyping.reset(); }

protected:
    BandPanelView (bool scrollsVertically, EditorClock& clock);
    ~BandPanelView() override;

    // Opens the type menu of `band` over screenArea. The choice belongs to that band, whatever its
    // item shows by then, and is dropped when the panel has gone.
    void openTypeMenu (int band, juce::Rectangle<int> screenArea);

    juce::Viewport viewport;
    juce::Component content;
    std::vector<int> bands, scratch;
    bool dragging = false;

private:
    View& self() noexcept { return static_cast<View&> (*this); }
    void timerCallback() override;

    struct PendingTyping
    {
        int band;
        ValueParser::Kind kind;
        juce::Rectangle<int> screenArea;
        juce::String current;
        double dueMs;
    };
    EditorClock& panelClock;
    std::optional<PendingTyping> pendingTyping;
};

template <typename View>
BandPanelView<View>::BandPanelView (bool scrollsVertically, EditorClock& clock) : EditorClock::Timer (clock), panelClock (clock)
{
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (scrollsVertically, ! scrollsVertically);
    auto& bar = scrollsVertically ? viewport.getVerticalScrollBar() : viewport.getHorizontalScrollBar();
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha (0.15f));
    addAndMakeVisible (viewport);

    bands.reserve ((size_t) WeaverEngine::kNumBands);
    scratch.reserve ((size_t) WeaverEngine::kNumBands);
    startTimer (kTimerMs);
}

template <typename View>
BandPanelView<View>::~BandPanelView()
{
    // The parameters' gestures are their owner's to end: it may be gone by now.
    stopTimer();
}

template <typename View>
void BandPanelView<View>::refreshNow()
{
    auto& items = self().items();
    using Item = typename std::decay_t<decltype (items)>::value_type::element_type;

    scratch.clear();

    if (auto* engine = context.engine())
        BandListing::listedBands (*engine, scratch);

    if (scratch != bands)
    {
        // A drag cannot carry on in an item that now shows another band (or is gone): end it
        // with its gesture rather than leave the panel thinking it is still busy.
        if (dragging)
            cancelDrag();

        bands.swap (scratch);

        while (items.size() > bands.size())
            items.pop_back();

        while (items.size() < bands.size())
        {
            auto item = std::make_unique<Item> (self());
            content.addAndMakeVisible (*item);
            items.push_back (std::move (item));
        }

        for (size_t k = 0; k < items.size(); ++k)
            if (items[k]->band != bands[k])
                items[k]->assign (bands[k]);

        self().layoutContent();
        repaint();
    }

    const auto* engine = context.engine();

    for (auto& item : items)
    {
        if (item->band < 0 || engine == nullptr)
            continue;

        if (item->sync (BandListing::read (*engine, item->band), context.isSelected (item->band)))
            item->repaint();
    }
}

template <typename View>
void BandPanelView<View>::cancelDrag()
{
    for (auto& item : self().items())
        item->abandonDrag();

    context.endGestures();
    dragging = false;
}

template <typename View>
void BandPanelView<View>::typeChosen (int band, int type)
{
    auto* engine = context.engine();

    if (engine == nullptr || band < 0 || band >= WeaverEngine::kNumBands
        || ! BandListing::isListed (engine->getBandFilterType (band), engine->getBandGain (band)))
        return;

    context.applyMenuType (band, type);

    for (auto& item : self().items())
        if (item->band == band)
            item->repaint();
}

template <typename View>
void BandPanelView<View>::openTypeMenu (int band, juce::Rectangle<int> screenArea)
{
    auto* engine = context.engine();

    if (engine == nullptr || band < 0)
        return;

    juce::Component::SafePointer<BandPanelView> view (this);

    BandTypeMenu::show (engine->getBandFilterType (band), context.lookAndFeel, screenArea, [view, band] (int type)
    {
        if (auto* v = view.getComponent())
            v->typeChosen (band, type);
    });
}

template <typename View>
void BandPanelView<View>::visibilityChanged()
{
    // Hidden mid-drag (Tab, a mode switch): the drag cannot finish here any more.
    if (! isVisible() && dragging)
        cancelDrag();
}

template <typename View>
void BandPanelView<View>::parentHierarchyChanged()
{
    if (getPeer() == nullptr && dragging)
        cancelDrag();
}

template <typename View>
void BandPanelView<View>::scheduleTyping (int band, ValueParser::Kind kind, juce::Rectangle<int> screenArea,
                                          const juce::String& current)
{
    pendingTyping = PendingTyping { band, kind, screenArea, current, panelClock.nowMs() + BandPanelContext::kTypeDelayMs };
}

template <typename View>
void BandPanelView<View>::timerCallback()
{
    if (pendingTyping.has_value() && panelClock.nowMs() >= pendingTyping->dueMs)
    {
        const auto typing = *pendingTyping;
        pendingTyping.reset();
        if (isShowing())
            context.typeValue (typing.band, typing.kind, typing.screenArea, typing.current);
    }

    if (isVisible() && ! dragging)
        refreshNow();
}
