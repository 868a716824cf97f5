/*
 * Wraps one VST3 plug-in instance loaded through JUCE's VST3 format: loadBundle() checks the
 * bundle layout, creates the first type it finds at 48 kHz with 512-sample blocks, and keeps the
 * format alive beside the instance. Parameters are reached by id through ParameterTable, whose
 * index and VST3 id must both match the loaded plug-in before a value is converted between real
 * and normalised units. prepareToRender() sets the bus layout and process mode, prepares, then
 * pumps the message loop until the latency JUCE reports agrees with the processor's own. The state
 * methods unpack the wrapper's XML state to read or replace the plug-in's block inside its base64
 * component state.
 */
#include "tools/vela-render/HostedPlugin.h"

#include "tools/vela-render/ParameterTable.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <filesystem>

namespace
{
// Name of the XML child that holds the component state, base64-encoded.
constexpr const char* kComponentStateTag = "IComponent";

// The plug-in's block is JUCE's XML-in-binary: "VC2!", a 32-bit length, the text, a zero byte.
constexpr juce::uint32 kXmlBinaryMagic = 0x21324356;

// Length of the plug-in's block at the start of componentState, or 0 when the data is under 9
// bytes, lacks the magic, or is shorter than its declared length; any bytes past the returned size
// belong to the wrapper.
size_t pluginBlockSize (const juce::MemoryBlock& componentState)
{
    if (componentState.getSize() < 9)
        return 0;

    auto* bytes = static_cast<const char*> (componentState.getData());

    if (juce::ByteOrder::littleEndianInt (bytes) != kXmlBinaryMagic)
        return 0;

    // 9 = 4 magic bytes + 4 length bytes + the closing zero, so a declared text length of 100
    // gives 109.
    const auto size = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4) + 9;
    return size <= componentState.getSize() ? size : 0;
}

// Asks the plug-in's IAudioProcessor for its latency directly (-1 if it cannot be reached).
int queryPluginLatency (juce::AudioPluginInstance& instance)
{
    // Only a VST3 client sets latency, so any other format leaves it at -1.
    struct Probe final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            auto* component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
            Steinberg::Vst::IAudioProcessor* processor = nullptr;

            if (component != nullptr
                && component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor) == Steinberg::kResultOk
                && processor != nullptr)
            {
                latency = (int) processor->getLatencySamples();
                // Balances the reference that queryInterface added.
                processor->release();
            }
        }

        int latency = -1;
    };

    Probe probe;
    instance.getExtensions (probe);
    return probe.latency;
}
} // namespace

juce::File HostedPlugin::getDefaultBundle()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".vst3")
        .getChildFile ("VELA EQ Obsidian.vst3");
}

// Example: "~/plugins/./a.vst3/" becomes the home folder's plugins/a.vst3: the tilde is expanded,
// the path made absolute against the working folder, normalised lexically without touching the
// disk, and trailing slashes stripped while a lone "/" survives.
juce::File HostedPlugin::resolvePath (const juce::String& path)
{
    auto text = path.trim();

    // Only a bare "~" or a "~/" prefix is expanded; "~name" stays a relative path.
    if (text == "~" || text.startsWith ("~/"))
        text = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + text.substring (1);

    std::filesystem::path p (text.toStdString());

    if (p.is_relative())
        p = std::filesystem::path (juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString()) / p;

    auto normal = p.lexically_normal().string();

    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();

    return juce::File (juce::String (normal));
}

std::unique_ptr<HostedPlugin> HostedPlugin::loadBundle (const juce::File& bundle, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "plug-in bundle not found: " + bundle.getFullPathName()
              + (bundle == getDefaultBundle() ? " (build and install it, or name a bundle with --plugin)" : "");
        return {};
    }

    if (! bundle.isDirectory() || ! bundle.hasFileExtension (".vst3"))
    {
        error = "not a VST3 bundle (expected a .vst3 folder): " + bundle.getFullPathName();
        return {};
    }

    // The binary must sit at Contents/x86_64-linux/<bundle name>.so, so a bundle built only for
    // other platforms fails here rather than in the loader.
    const auto binary = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");

    if (! binary.existsAsFile())
    {
        error = "VST3 bundle has no Linux x86-64 binary: " + binary.getFullPathName();
        return {};
    }

    auto format = std::make_unique<juce::VST3PluginFormat>();
    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "could not load a VST3 plug-in from " + bundle.getFullPathName();
        return {};
    }

    // Only the first type found in the bundle is used.
    const auto description = *types.getFirst();
    juce::String creationError;
    // This rate and block size serve only for creation; prepareToRender() sets the real ones.
    auto instance = format->createInstanceFromDescription (description, 48000.0, 512, creationError);

    if (instance == nullptr)
    {
        error = "could not create the plug-in" + (creationError.isNotEmpty() ? ": " + creationError : juce::String());
        return {};
    }

    return std::unique_ptr<HostedPlugin> (new HostedPlugin (std::move (format), std::move (instance), description, bundle));
}

HostedPlugin::HostedPlugin (std::unique_ptr<juce::VST3PluginFormat> f, std::unique_ptr<juce::AudioPluginInstance> i,
                            const juce::PluginDescription& d, const juce::File& b)
    : format (std::move (f)), instance (std::move (i)), description (d), bundle (b)
{
}

// The instance is reset in the body, so it goes before any member is destroyed, including the
// format that created it; release() first balances any prepareToPlay().
HostedPlugin::~HostedPlugin()
{
    release();
    instance.reset();
}

int HostedPlugin::getNumParameters() const
{
    return instance->getParameters().size();
}

juce::AudioProcessorParameter* HostedPlugin::parameterAt (int index) const
{
    // JUCE's Array index operator returns nullptr for an out-of-range index, which findParameter()
    // checks for.
    return instance->getParameters()[index];
}

juce::AudioProcessorParameter* HostedPlugin::getBypassParameter() const
{
    return instance->getBypassParameter();
}

juce::uint32 HostedPlugin::getVst3ParamId (int index) const
{
    // The hosted parameter's ID text is parsed as a number; a parameter of any other kind yields
    // 0.
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameterAt (index)))
        return (juce::uint32) hosted->getParameterID().getLargeIntValue();

    return 0;
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& id, juce::String& error) const
{
    const auto* entry = ParameterTable::get().find (id);

    if (entry == nullptr)
    {
        error = "unknown parameter \"" + id + "\"";
        return nullptr;
    }

    auto* parameter = parameterAt (entry->index);

    // Matching the VST3 id as well as the index keeps a different plug-in build from having a
    // value written into whatever parameter sits at that index.
    if (parameter == nullptr || getVst3ParamId (entry->index) != ParameterTable::getVst3ParamId (id))
    {
        error = "the loaded plug-in has no parameter \"" + id + "\" at index " + juce::String (entry->index)
              + " (different plug-in or version?)";
        return nullptr;
    }

    return parameter;
}

juce::Result HostedPlugin::setParameter (const juce::String& id, double realValue)
{
    juce::String error;
    auto* parameter = findParameter (id, error);

    if (parameter == nullptr)
        return juce::Result::fail (error);

    // findParameter() has already shown the entry exists.
    const auto& entry = *ParameterTable::get().find (id);
    // Validation happens in real units, before conversion, so an out-of-range value never reaches
    // the plug-in.
    const auto result = ParameterTable::validate (entry, realValue);

    if (result.failed())
        return result;

    const auto normalised = ParameterTable::toNormalised (entry, realValue);

    // Called on the message thread, this reaches the plug-in's controller (and through it the
    // processor) at once, and is queued for the next process call as well.
    parameter->setValueNotifyingHost (normalised);
    return juce::Result::ok();
}

// Expects an id that ParameterTable knows and the plug-in holds at that index; unlike
// setParameter() it reports no error.
double HostedPlugin::getParameterRealValue (const juce::String& id) const
{
    const auto* entry = ParameterTable::get().find (id);
    jassert (entry != nullptr);
    return ParameterTable::toReal (*entry, parameterAt (entry->index)->getValue());
}

juce::Result HostedPlugin::prepareToRender (double sampleRate, int blockSize, int numChannels, bool realtime)
{
    if (numChannels != 1 && numChannels != 2)
        return juce::Result::fail ("only mono and stereo audio can be processed (got " + juce::String (numChannels)
                                   + " channels)");

    // Undoes any earlier preparation, so repeated calls keep prepare and release paired.
    release();

    // Input and output use the same set, one bus each.
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! instance->setBusesLayout (layout))
        return juce::Result::fail ("the plug-in does not accept a " + set.getDescription() + " layout");

    // The process mode reaches the plug-in with its setup, so it is chosen before preparing.
    instance->setNonRealtime (! realtime);
    instance->prepareToPlay (sampleRate, blockSize);
    // Set before waiting, so release() undoes this preparation whatever the wait does.
    prepared = true;
    waitForLatencyUpdate();
    return juce::Result::ok();
}

// JUCE's latency value can lag the processor's; this runs the message loop in 2 ms slices until
// the two agree or the timeout passes, and returns at once when the processor cannot be queried
// (-1).
void HostedPlugin::waitForLatencyUpdate (int timeoutMs)
{
    const auto expected = queryPluginLatency (*instance);
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (expected >= 0 && instance->getLatencySamples() != expected && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
}

void HostedPlugin::release()
{
    // Calling it twice, or before any prepare, does nothing.
    if (prepared)
        instance->releaseResources();

    prepared = false;
}

// Returns the plug-in's block alone, without what the wrapper appends; empty when the host state
// is not XML, and the whole component state when its start is not a recognised block.
juce::MemoryBlock HostedPlugin::getPluginState() const
{
    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);

    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (xml == nullptr)
        return {};

    juce::MemoryBlock componentState;

    if (auto* child = xml->getChildByName (kComponentStateTag))
        componentState.fromBase64Encoding (child->getAllSubText());

    if (const auto size = pluginBlockSize (componentState))
        return juce::MemoryBlock (componentState.getData(), size);

    return componentState;
}

// Starts from the current host state so the wrapper's other XML content is kept; without one, a
// fresh VST3PluginState element is built and only the given block is written.
void HostedPlugin::setPluginState (const juce::MemoryBlock& pluginState)
{
    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement> ("VST3PluginState");

    auto* child = xml->getChildByName (kComponentStateTag);

    if (child == nullptr)
        child = xml->createNewChildElement (kComponentStateTag);

    // Keep whatever the wrapper appended after the current block (its private data).
    juce::MemoryBlock current;
    current.fromBase64Encoding (child->getAllSubText());

    juce::MemoryBlock componentState (pluginState);

    // When the current data is not a recognised block, nothing is appended.
    if (const auto size = pluginBlockSize (current))
        componentState.append (static_cast<const char*> (current.getData()) + size, current.getSize() - size);

    child->deleteAllTextElements();
    child->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock newHostState;
    juce::AudioProcessor::copyXmlToBinary (*xml, newHostState);
    // The rebuilt XML goes back as a whole host state, in the same form getStateInformation()
    // produced.
    instance->setStateInformation (newHostState.getData(), (int) newHostState.getSize());
}
