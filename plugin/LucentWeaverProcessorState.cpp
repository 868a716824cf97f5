// Saving and restoring the plug-in state: the parameter tree as single-line XML inside JUCE's
// binary wrapper, plus the per-band bypass and routing carried as root properties.
#include "plugin/LucentWeaverProcessor.h"
#include "plugin/ParameterIds.h"
#include "plugin/RoutingState.h"
#include "plugin/SafeXml.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace
{
// A repeated XML attribute survives into the tree as two properties of one name: reads see the
// first, a later save writes the last. Keep only the first, so what loads is what saves.
void keepFirstOfRepeatedProperties (juce::ValueTree tree)
{
    for (int i = tree.getNumProperties(); --i > 0;)
    {
        const auto name = tree.getPropertyName (i);
        for (int j = 0; j < i; ++j)
            if (tree.getPropertyName (j) == name)
            {
                const auto first = tree.getProperty (name);
                while (tree.hasProperty (name))
                    tree.removeProperty (name, nullptr);
                tree.setProperty (name, first, nullptr);
                i = tree.getNumProperties();
                break;
            }
    }
    for (auto child : tree)
        keepFirstOfRepeatedProperties (child);
}

void dropText (juce::XmlElement& element)
{
    element.deleteAllTextElements();
    for (auto* child : element.getChildIterator())
        dropText (*child);
}

// The parameter a child's "id" names, found from the fixed parameter order rather than by a
// search; null for anything that is not exactly one of our IDs.
juce::RangedAudioParameter* parameterForId (const juce::AudioProcessor& processor, const juce::var& id)
{
    if (! id.isString())
        return nullptr;
    const auto text = id.toString();
    const int index = ParamIDs::indexOfId (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    const auto& params = processor.getParameters();
    if (index < 0 || index >= params.size())
        return nullptr;
    auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[index]);
    return param != nullptr && param->getParameterID() == text ? param : nullptr;
}
// A band the state gives a type and no Q (a state written by hand or by a tool) takes the type's
// starting Q, as the type menu gives it, rather than the bell's default.
void giveTypesTheirQ (juce::ValueTree tree)
{
    std::array<const juce::var*, ParamIDs::kNumBands> types {};
    std::array<bool, ParamIDs::kNumBands> hasQ {};
    for (auto child : tree)
    {
        const auto* id = child.getPropertyPointer ("id");
        if (id == nullptr || ! id->isString())
            continue;
        const auto text = id->toString();
        const int index = ParamIDs::indexOfId (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        if (! ParamIDs::isBandIndex (index))
            continue;
        const auto band = (size_t) ParamIDs::bandOfIndex (index);
        const auto which = ParamIDs::bandParamOfIndex (index);
        if (which == ParamIDs::BandQ && child.hasProperty ("value"))
            hasQ[band] = true;
        else if (which == ParamIDs::BandType && types[band] == nullptr && child.hasProperty ("value"))
            types[band] = child.getPropertyPointer ("value");
    }
    for (int b = 0; b < ParamIDs::kNumBands; ++b)
    {
        const auto* type = types[(size_t) b];
        if (type == nullptr || hasQ[(size_t) b])
            continue;
        const double value = type->toString().getDoubleValue();
        if (! std::isfinite (value))
            continue;
        juce::ValueTree q ("PARAM");
        q.setProperty ("id", juce::String (ParamIDs::bandParamId (ParamIDs::BandQ, b)), nullptr);
        q.setProperty ("value", BandLimits::defaultQForTypeValue (value), nullptr);
        tree.appendChild (q, nullptr);
    }
}
} // namespace

void LucentWeaverProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = apvts.copyState();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void LucentWeaverProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Only a complete, strictly encoded document counts: JUCE's parser returns what it read from
    // a document cut short, which would reset every missing parameter.
    const auto xml = sizeInBytes > 0 ? SafeXml::parseXmlInBinary (data, (size_t) sizeInBytes) : nullptr;
    if (xml == nullptr)
        return;

    const auto stateType = apvts.state.getType();
    if (! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return;

    // A value tree has no text: the text between elements is dropped rather than handed on.
    dropText (*xml);
    auto loaded = juce::ValueTree::fromXml (*xml);
    if (! loaded.isValid())
        return;

    // Accept a differently-cased root but keep the tree's own type, so later saves stay canonical.
    if (loaded.getType() != stateType)
    {
        juce::ValueTree renamed (stateType);
        renamed.copyPropertiesAndChildrenFrom (loaded, nullptr);
        loaded = renamed;
    }

    keepFirstOfRepeatedProperties (loaded);

    // A stored value that is not a finite number ("nan", "inf") would pass straight through the
    // parameter's range into the engine: such a parameter takes its default instead.
    // The parameter tree finds a parameter's value in any child carrying its id, whatever the tag.
    for (auto child : loaded)
    {
        const auto* id = child.getPropertyPointer ("id");
        if (id == nullptr)
            continue;
        const double value = child.getProperty ("value").toString().getDoubleValue();
        if (std::isfinite (value))
            continue;
        if (auto* param = parameterForId (*this, *id))
            child.setProperty ("value", param->convertFrom0to1 (param->getDefaultValue()), nullptr);
        else
            child.removeProperty ("value", nullptr);
    }

    giveTypesTheirQ (loaded);
    apvts.replaceState (loaded);
    followProgramOfState();
    // Undoing into another project would be wrong.
    settings.history().forget();

    // Write back what each parameter took (its default when the value was missing, the clamped
    // value, the first of duplicated attributes), so the tree and the next save say exactly what
    // is playing. One pass over the children: each parameter's value goes to the first child
    // carrying its id (searching the tree per parameter made every load quadratic).
    std::vector<bool> written ((size_t) getParameters().size(), false);
    for (auto child : apvts.state)
    {
        const auto* id = child.getPropertyPointer ("id");
        auto* ranged = id != nullptr ? parameterForId (*this, *id) : nullptr;
        if (ranged == nullptr || written[(size_t) ranged->getParameterIndex()])
            continue;
        written[(size_t) ranged->getParameterIndex()] = true;
        const float real = ranged->convertFrom0to1 (ranged->getValue());
        if (! child.hasProperty ("value") || (float) child.getProperty ("value") != real)
            child.setProperty ("value", real, nullptr);
    }

    applyBandRoutingFromState (apvts.state);
}

void LucentWeaverProcessor::applyBandRoutingFromState (const juce::ValueTree& root)
{
    const auto routing = RoutingState::read (root);
    for (auto* engine : { &audioEngine, &displayEngine })
        EngineSync::applyRouting (*engine, routing);
}
