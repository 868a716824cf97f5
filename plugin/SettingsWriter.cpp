#include "plugin/SettingsWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// The display engine shows exactly what the parameters hold: any difference is written.
constexpr EngineSync::Tolerance kExact { 0.0f, 0.0, 0.0f };

bool movesGlobals (int index) noexcept
{
    for (const auto* id : { ParamIDs::eqMode, ParamIDs::vintageConsole, ParamIDs::punchySustain, ParamIDs::shelfDip })
        if (index >= 0 && index < ParamIDs::kNumGlobalParams && ParamIDs::kGlobals[index].id == id)
            return true;
    return false;
}
} // namespace

SettingsWriter::SettingsWriter (juce::AudioProcessorValueTreeState& s, WeaverEngine& display)
    : state (s), displayEngine (display)
{
    for (int b = 0; b < ParamIDs::kNumBands; ++b)
        for (int w = 0; w < ParamIDs::kParamsPerBand; ++w)
            bands[(size_t) b][(size_t) w] = state.getParameter (ParamIDs::bandParamId ((ParamIDs::BandParam) w, b));

    for (int g = 0; g < ParamIDs::kNumGlobalParams; ++g)
        globalParams[(size_t) g] = state.getParameter (ParamIDs::kGlobals[g].id);

    held.reserve (8);

    for (auto* p : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            const auto index = ranged->getParameterIndex();
            if (index >= (int) byIndex.size())
                byIndex.resize ((size_t) index + 1, nullptr);
            byIndex[(size_t) index] = ranged;
        }

    if (globalParams[0] != nullptr)
        selectedIndex = globalParams[0]->getParameterIndex();
}

SettingsWriter::~SettingsWriter()
{
    endHeldGestures();
}

SettingsWriter::Batch::~Batch()
{
    if (--writer.batchDepth == 0 && std::exchange (writer.batchFollowPending, false))
        writer.followAll();
    writer.closeStepIfIdle();
}

SettingsWriter::Action::Action (SettingsWriter& w) : writer (w)
{
    ++writer.actionDepth;
    writer.openStep();
}

SettingsWriter::Action::~Action()
{
    --writer.actionDepth;
    writer.closeStepIfIdle();
}

void SettingsWriter::readAll (std::vector<float>& into) const
{
    into.resize (byIndex.size());
    for (size_t i = 0; i < byIndex.size(); ++i)
        into[i] = byIndex[i] != nullptr ? byIndex[i]->getValue() : 0.0f;
}

void SettingsWriter::dropStaleHistory() noexcept
{
    if (historyStale.exchange (false))
    {
        edits.clear();
        stepOpen = false;
    }
}

void SettingsWriter::openStep()
{
    dropStaleHistory();
    if (stepOpen || replaying)
        return;

    readAll (stepStart);
    stepOpen = true;
}

void SettingsWriter::closeStepIfIdle()
{
    if (! stepOpen || actionDepth > 0 || batchDepth > 0 || ! held.empty())
        return;

    stepOpen = false;
    readAll (stepEnd);
    EditHistory::Step step;
    bool onlySelection = true;

    for (size_t i = 0; i < stepEnd.size(); ++i)
        if (stepStart[i] != stepEnd[i])
        {
            step.changes.push_back ({ (int) i, stepStart[i], stepEnd[i] });
            onlySelection = onlySelection && (int) i == selectedIndex;
        }

    // Choosing a band is not an edit; the selection travels with the steps that edit.
    if (! onlySelection)
        edits.push (std::move (step));
}

void SettingsWriter::recordStep (std::function<void (bool undoing)> restore, std::size_t bytes)
{
    dropStaleHistory();
    EditHistory::Step step;
    step.restore = std::move (restore);
    step.restoreBytes = bytes;
    edits.push (std::move (step));
}

bool SettingsWriter::canUndo() const noexcept
{
    return ! historyStale.load() && edits.canUndo();
}

bool SettingsWriter::canRedo() const noexcept
{
    return ! historyStale.load() && edits.canRedo();
}

bool SettingsWriter::undo() { return replay (true); }
bool SettingsWriter::redo() { return replay (false); }

bool SettingsWriter::replay (bool undoing)
{
    // A drag under way ends (and becomes a step) first.
    endHeldGestures();
    dropStaleHistory();
    const auto* step = undoing ? edits.takeUndo() : edits.takeRedo();

    if (step == nullptr)
        return false;

    replaying = true;
    if (step->restore != nullptr)
        step->restore (undoing);
    {
        Batch batch (*this);
        const auto& changes = step->changes;
        for (size_t k = 0; k < changes.size(); ++k)
        {
            const auto& change = changes[undoing ? changes.size() - 1 - k : k];
            auto* p = change.index < (int) byIndex.size() ? byIndex[(size_t) change.index] : nullptr;
            if (p == nullptr)
                continue;
            p->beginChangeGesture();
            p->setValueNotifyingHost (undoing ? change.before : change.after);
            p->endChangeGesture();
        }
        batchFollowPending = true;
    }
    replaying = false;
    return true;
}

juce::RangedAudioParameter* SettingsWriter::band (ParamIDs::BandParam which, int b) const noexcept
{
    if (b < 0 || b >= ParamIDs::kNumBands)
        return nullptr;

    return bands[(size_t) b][(size_t) which];
}

juce::RangedAudioParameter* SettingsWriter::global (const char* id) const noexcept
{
    for (int g = 0; g < ParamIDs::kNumGlobalParams; ++g)
        if (std::strcmp (ParamIDs::kGlobals[g].id, id) == 0)
            return globalParams[(size_t) g];

    return nullptr;
}

float SettingsWriter::real (const juce::RangedAudioParameter* p, float fallback) const noexcept
{
    return p != nullptr ? p->convertFrom0to1 (p->getValue()) : fallback;
}

float SettingsWriter::bandValue (ParamIDs::BandParam which, int b) const noexcept
{
    return real (band (which, b), ParamIDs::kBandParams[which].defaultValue);
}

EngineSync::Band SettingsWriter::bandSettings (int b) const noexcept
{
    return { bandValue (ParamIDs::BandGain, b), (double) bandValue (ParamIDs::BandQ, b),
             (int) bandValue (ParamIDs::BandType, b), bandValue (ParamIDs::BandSlope, b) };
}

EngineSync::Globals SettingsWriter::globals() const noexcept
{
    const auto value = [this] (int index) { return real (globalParams[(size_t) index], ParamIDs::kGlobals[index].defaultValue); };
    return EngineSync::globalsFromValues (value (3), value (4), value (5), value (6));
}

int SettingsWriter::selectedBand() const noexcept
{
    return std::clamp ((int) real (globalParams[0], 0.0f), 0, ParamIDs::kNumBands - 1);
}

void SettingsWriter::write (juce::RangedAudioParameter* p, float realValue)
{
    openStep();
    const auto& range = p->getNormalisableRange();
    p->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (realValue)));
    follow (p);
}

void SettingsWriter::follow (const juce::RangedAudioParameter* p)
{
    if (batchDepth > 0)
    {
        batchFollowPending = true;
        return;
    }

    const int index = p->getParameterIndex();

    if (ParamIDs::isBandIndex (index))
    {
        const auto b = ParamIDs::bandOfIndex (index);
        if (band (ParamIDs::bandParamOfIndex (index), b) == p)
            followBand (b);
    }
    else if (movesGlobals (index) && globalParams[(size_t) index] == p)
    {
        EngineSync::applyGlobals (displayEngine, globals());
    }
}

void SettingsWriter::setOnce (juce::RangedAudioParameter* p, float realValue)
{
    if (p == nullptr)
        return;

    p->beginChangeGesture();
    write (p, realValue);
    p->endChangeGesture();
    closeStepIfIdle();
}

void SettingsWriter::setHeld (juce::RangedAudioParameter* p, float realValue)
{
    if (p == nullptr)
        return;

    if (std::find (held.begin(), held.end(), p) == held.end())
    {
        held.push_back (p);
        p->beginChangeGesture();
    }

    write (p, realValue);
}

void SettingsWriter::setBand (int b, const EngineSync::Band& settings, bool isHeld)
{
    if (b < 0 || b >= ParamIDs::kNumBands)
        return;

    // Written as one batch, then only this band is brought in step.
    const auto pendingBefore = std::exchange (batchFollowPending, false);
    ++batchDepth;
    const std::pair<ParamIDs::BandParam, float> values[] = { { ParamIDs::BandType, (float) settings.type },
                                                               { ParamIDs::BandGain, settings.gainDb },
                                                               { ParamIDs::BandQ, (float) settings.q },
                                                               { ParamIDs::BandSlope, settings.slope } };
    for (const auto& [which, value] : values)
    {
        // A setting already where it should be is not written: no gesture, no host event.
        auto* p = band (which, b);
        if (p == nullptr || p->getValue() == p->convertTo0to1 (p->getNormalisableRange().snapToLegalValue (value)))
            continue;
        isHeld ? setHeld (p, value) : setOnce (p, value);
    }
    --batchDepth;
    batchFollowPending = pendingBefore;

    if (batchDepth == 0)
        followBand (b);
    else
        batchFollowPending = true;
    closeStepIfIdle();
}

void SettingsWriter::endHeldGestures()
{
    while (! held.empty())
    {
        auto* p = held.back();
        held.pop_back();
        p->endChangeGesture();
    }
    closeStepIfIdle();
}

bool SettingsWriter::prepareDisplay (double sampleRate)
{
    if (displayEngine.isPrepared() && std::abs (displayEngine.getSampleRate() - sampleRate) <= 0.5)
        return false;

    EngineSync::storeGlobals (displayEngine, globals());
    for (int b = 0; b < ParamIDs::kNumBands; ++b)
        EngineSync::applyBand (displayEngine, b, bandSettings (b), kExact);
    displayEngine.prepare ({ sampleRate, 512, 2 });
    return true;
}

void SettingsWriter::followAll()
{
    EngineSync::applyGlobals (displayEngine, globals());
    for (int b = 0; b < ParamIDs::kNumBands; ++b)
        followBand (b);
}

void SettingsWriter::followBand (int b)
{
    if (b >= 0 && b < ParamIDs::kNumBands)
        EngineSync::applyBand (displayEngine, b, bandSettings (b), kExact);
}

void SettingsWriter::preview (int b, const EngineSync::Band& settings)
{
    if (b >= 0 && b < ParamIDs::kNumBands)
        EngineSync::applyBand (displayEngine, b, settings, kExact);
}
