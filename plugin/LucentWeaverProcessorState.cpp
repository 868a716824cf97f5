// Saving and restoring the plug-in state: the parameter tree as single-line XML inside JUCE's
// binary wrapper, plus the per-band bypass and routing carried as root properties.
#include "plugin/LucentWeaverProcessor.h"
#include "plugin/SafeXml.h"

#include <cmath>

namespace
{
constexpr juce::uint32 kStateMagic = 0x21324356; // "VC2!"
const juce::Identifier kBandBypassProperty ("bandBypass");
const juce::Identifier kBandChannelProperty ("bandChannel");

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kStateMagic)
        return nullptr;

    // The stored length is unsigned; a length past the end of the block is cut to the block.
    const juce::uint32 stored = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (stored < 1)
        return nullptr;
    const auto available = (juce::uint32) (sizeInBytes - 8);
    const auto length = juce::jmin (stored, available);

    // The parser accepts a document cut short (inside the root tag, or after some children) and
    // returns what it read, which would reset every missing parameter: only a complete document
    // whose root is closed counts.
    if (! SafeXml::isStrictUtf8 (bytes + 8, length))
        return nullptr;
    const auto text = juce::String::fromUTF8 (bytes + 8, (int) length).trimEnd();
    auto xml = SafeXml::parseText (text);
    if (xml == nullptr)
        return nullptr;
    if (! text.endsWith ("/>") && ! text.endsWith ("</" + xml->getTagName() + ">"))
        return nullptr;
    return xml;
}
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
} // namespace

void LucentWeaverProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = apvts.copyState();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void LucentWeaverProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);
    if (xml == nullptr)
        return;

    const auto stateType = apvts.state.getType();
    if (! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return;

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
        if (! child.hasProperty ("id"))
            continue;
        const double value = child.getProperty ("value").toString().getDoubleValue();
        if (std::isfinite (value))
            continue;
        if (auto* param = apvts.getParameter (child.getProperty ("id").toString()))
            child.setProperty ("value", param->convertFrom0to1 (param->getDefaultValue()), nullptr);
        else
            child.removeProperty ("value", nullptr);
    }

    apvts.replaceState (loaded);

    // Write back what each parameter took (its default when the value was missing, the clamped
    // value, the first of duplicated attributes), so the tree and the next save say exactly what
    // is playing.
    for (auto* param : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
        {
            auto child = apvts.state.getChildWithProperty ("id", ranged->getParameterID());
            const float real = ranged->convertFrom0to1 (ranged->getValue());
            if (child.isValid() && (! child.hasProperty ("value") || (float) child.getProperty ("value") != real))
                child.setProperty ("value", real, nullptr);
        }

    applyBandRoutingFromState (apvts.state);
}

void LucentWeaverProcessor::applyBandRoutingFromState (const juce::ValueTree& root)
{
    const auto bypass = root.getProperty (kBandBypassProperty).toString();
    const auto channels = root.getProperty (kBandChannelProperty).toString();

    for (int band = 0; band < kNumBands; ++band)
    {
        const bool bypassed = band < bypass.length() && bypass[band] == '1';
        const int routing = band < channels.length() ? juce::jlimit (0, 2, (int) (channels[band] - '0')) : 0;
        for (auto* engine : { &audioEngine, &displayEngine })
        {
            engine->setBandBypass (band, bypassed);
            engine->exchangeBandChannel (band, routing);
        }
    }
}
