/*
 * Keeps pointers to every band and global parameter and writes real values to them inside host
 * change gestures, then brings the display engine in step with what each parameter now holds. A
 * write inside a Batch or setBand only marks a follow as pending; the outermost Batch runs
 * followAll() once when it ends. Gestures opened by setHeld stay listed in held until
 * endHeldGestures() closes them. Each write is bracketed by editStarting/editEnded calls on the
 * edit history, and historySubject() gives that history callbacks to check whether an edit is
 * still open, close held gestures, read the routing and replay a step.
 */
#include "plugin/SettingsWriter.h"

#include "plugin/RoutingState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// The display engine shows exactly what the parameters hold: any difference is written.
constexpr EngineSync::Tolerance kExact { 0.0f, 0.0, 0.0f };

// True only for an index inside the global table whose entry's id pointer is one of these four;
// the index is used directly as a table position, so it assumes parameter indices and kGlobals
// positions match for globals.
bool movesGlobals (int index) noexcept
{
    for (const auto* id : { ParamIDs::eqMode, ParamIDs::vintageConsole, ParamIDs::punchySustain, ParamIDs::shelfDip })
        if (index >= 0 && index < ParamIDs::kNumGlobalParams && ParamIDs::kGlobals[index].id == id)
            return true;
    return false;
}
} // namespace

// edits is declared last, so everything the history callbacks touch is already built when it
// receives them; a parameter id the state lacks leaves a null slot, which every lookup then passes
// on as null.
SettingsWriter::SettingsWriter (juce::AudioProcessorValueTreeState& s, WeaverEngine& display, WeaverEngine& audio)
    : state (s), displayEngine (display), audioEngine (audio), edits (s.processor, historySubject())
{
    for (int b = 0; b < ParamIDs::kNumBands; ++b)
        for (int w = 0; w < ParamIDs::kParamsPerBand; ++w)
            bands[(size_t) b][(size_t) w] = state.getParameter (ParamIDs::bandParamId ((ParamIDs::BandParam) w, b));

    for (int g = 0; g < ParamIDs::kNumGlobalParams; ++g)
        globalParams[(size_t) g] = state.getParameter (ParamIDs::kGlobals[g].id);

    held.reserve (8);
}

// Closes any gesture still open from a drag, so the host is not left with a begun gesture.
SettingsWriter::~SettingsWriter()
{
    endHeldGestures();
}

SettingsWriter::Batch::~Batch()
{
    // Only the outermost batch end runs followAll, and only if a write was deferred; exchange also
    // clears the flag. editEnded runs at every batch end, nested or not.
    if (--writer.batchDepth == 0 && std::exchange (writer.batchFollowPending, false))
        writer.followAll();
    writer.edits.editEnded();
}

juce::RangedAudioParameter* SettingsWriter::band (ParamIDs::BandParam which, int b) const noexcept
{
    // Only the band index is range-checked; which must already be a valid BandParam.
    if (b < 0 || b >= ParamIDs::kNumBands)
        return nullptr;

    return bands[(size_t) b][(size_t) which];
}

juce::RangedAudioParameter* SettingsWriter::global (const char* id) const noexcept
{
    // Linear search by text; an unknown id returns null rather than the first slot.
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
    // Slot 0 is read as the selected band, truncated and then clamped, so 2.7 gives 2 and -1 gives
    // 0.
    return std::clamp ((int) real (globalParams[0], 0.0f), 0, ParamIDs::kNumBands - 1);
}

bool SettingsWriter::holds (const juce::RangedAudioParameter& p, float realValue) noexcept
{
    // Compares normalised values exactly after the same snap and conversion write() uses, so any
    // value that lands on the stored step counts as held.
    return p.getValue() == p.convertTo0to1 (p.getNormalisableRange().snapToLegalValue (realValue));
}

void SettingsWriter::write (juce::RangedAudioParameter* p, float realValue)
{
    // Reported before the host hears the change, so the history can open its step first.
    edits.editStarting();
    const auto& range = p->getNormalisableRange();
    // snapToLegalValue clamps to the range and snaps to its steps before conversion to 0..1.
    p->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (realValue)));
    follow (p);
}

void SettingsWriter::follow (const juce::RangedAudioParameter* p)
{
    // Inside a batch nothing is applied now; the batch end will follow every parameter at once.
    if (batchDepth > 0)
    {
        batchFollowPending = true;
        return;
    }

    // The parameter index picks band or global; the pointer check ignores a parameter that is not
    // the one cached for that slot.
    const int index = p->getParameterIndex();

    if (ParamIDs::isBandIndex (index))
    {
        const auto b = ParamIDs::bandOfIndex (index);
        if (band (ParamIDs::bandParamOfIndex (index), b) == p)
            followBand (b);
    }
    else if (movesGlobals (index) && globalParams[(size_t) index] == p)
    {
        // Only the four mode globals change the display engine; other globals are written without
        // any display update.
        EngineSync::applyGlobals (displayEngine, globals());
    }
}

// A whole gesture of its own; a null parameter writes nothing and reports no edit.
void SettingsWriter::setOnce (juce::RangedAudioParameter* p, float realValue)
{
    if (p == nullptr)
        return;

    p->beginChangeGesture();
    write (p, realValue);
    p->endChangeGesture();
    edits.editEnded();
}

void SettingsWriter::setHeld (juce::RangedAudioParameter* p, float realValue)
{
    if (p == nullptr)
        return;

    // The gesture opens only on a parameter's first held write, so repeated drag writes add
    // neither a duplicate entry nor a second begin.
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
        // An unchanged setting is skipped, so a band that already matches produces no host event.
        if (p == nullptr || holds (*p, value))
            continue;
        isHeld ? setHeld (p, value) : setOnce (p, value);
    }
    --batchDepth;
    batchFollowPending = pendingBefore;

    // At top level only this band is followed; inside an outer batch the flag makes that batch's
    // end follow everything instead.
    if (batchDepth == 0)
        followBand (b);
    else
        batchFollowPending = true;
    edits.editEnded();
}

void SettingsWriter::endHeldGestures()
{
    // Closes from the back, so the most recently opened gesture ends first; editEnded runs even
    // when nothing was held.
    while (! held.empty())
    {
        auto* p = held.back();
        held.pop_back();
        p->endChangeGesture();
    }
    edits.editEnded();
}

bool SettingsWriter::prepareDisplay (double sampleRate)
{
    // A prepared engine within half a hertz of the new rate is left alone: 48000 against 48000.4
    // returns false.
    if (displayEngine.isPrepared() && std::abs (displayEngine.getSampleRate() - sampleRate) <= 0.5)
        return false;

    // Globals are stored, not applied, and bands set with exact tolerance before prepare, so
    // prepare designs each band once.
    EngineSync::storeGlobals (displayEngine, globals());
    for (int b = 0; b < ParamIDs::kNumBands; ++b)
        EngineSync::applyBand (displayEngine, b, bandSettings (b), kExact);
    displayEngine.prepare ({ sampleRate, 512, 2 });
    return true;
}

void SettingsWriter::followAll()
{
    // Globals go first so each band below is designed under the current mode.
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

EngineSync::Routing SettingsWriter::routing() const
{
    // Read from the display engine's atomics, not the state's text: steps read it on every
    // gesture, and a host may load a state on another thread meanwhile.
    EngineSync::Routing r;
    for (int b = 0; b < ParamIDs::kNumBands; ++b)
    {
        // getBandChannel's result is narrowed to a byte for the Routing array.
        r.channel[(size_t) b] = (std::uint8_t) displayEngine.getBandChannel (b);
        r.bypass[(size_t) b] = displayEngine.isBandBypassed (b);
    }
    return r;
}

void SettingsWriter::setRouting (const EngineSync::Routing& routing)
{
    // One bracket around the state and both engines, so a routing change is a single edit.
    edits.editStarting();
    applyRouting (routing);
    edits.editEnded();
}

// No history bracket here: followReplay uses this while a step is being replayed.
void SettingsWriter::applyRouting (const EngineSync::Routing& routing)
{
    RoutingState::write (state.state, routing);
    // Band by band, whatever the engines held before.
    EngineSync::applyRouting (audioEngine, routing);
    EngineSync::applyRouting (displayEngine, routing);
}


void SettingsWriter::applySound (const Sound& sound)
{
    // Each change is a gesture of its own, so a host can record and undo the load; the display
    // engine follows once, after the last.
    Batch batch (*this);
    // A setting that already holds its value is not written: no gesture, no host event.
    const auto writeIfMoved = [this] (juce::RangedAudioParameter* p, float real)
    {
        if (p != nullptr && ! holds (*p, real))
            setOnce (p, real);
    };

    // A global the sound leaves empty is not touched.
    for (int g = 0; g < ParamIDs::kNumPresetGlobals; ++g)
        if (const auto& value = sound.globals[(size_t) g])
            writeIfMoved (global (ParamIDs::kPresetGlobals[g]), *value);

    for (int b = 0; b < ParamIDs::kNumBands; ++b)
        for (int which = 0; which < ParamIDs::kParamsPerBand; ++which)
        {
            const auto& value = sound.bands[(size_t) b][(size_t) which];
            // An empty band setting is written as its table default, so a band left empty returns
            // to defaults.
            writeIfMoved (band ((ParamIDs::BandParam) which, b), value ? *value : ParamIDs::kBandParams[which].defaultValue);
        }

    // switchesOn only turns the active switch on; a false value never turns it off.
    if (sound.switchesOn)
        writeIfMoved (global (ParamIDs::active), 1.0f);

    if (sound.channels)
    {
        EngineSync::Routing r;
        for (int b = 0; b < ParamIDs::kNumBands; ++b)
            r.channel[(size_t) b] = (std::uint8_t) juce::jlimit (0, 2, (*sound.channels)[(size_t) b]);
        setRouting (r);
    }
}

EditHistory::Subject SettingsWriter::historySubject()
{
    // The history treats an open batch or any held gesture as an edit still in progress.
    return { [this] { return batchDepth > 0 || ! held.empty(); },
             [this] { endHeldGestures(); },
             [this] { return routing(); },
             [this] (const EngineSync::Routing* restored) { followReplay (restored); } };
}

void SettingsWriter::followReplay (const EngineSync::Routing* restored)
{
    // Routing is restored first, when given, and then every parameter is followed, since replayed
    // parameter values did not pass through write().
    if (restored != nullptr)
        applyRouting (*restored);
    followAll();
}
