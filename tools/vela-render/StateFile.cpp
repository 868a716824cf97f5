#include "tools/vela-render/StateFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr const char* kRootTag = "PARAMETERS";
}

juce::Result StateFile::read (const juce::File& file, juce::MemoryBlock& block)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("state file not found: " + file.getFullPathName());

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return juce::Result::fail ("cannot read state file " + file.getFullPathName());

    std::unique_ptr<juce::XmlElement> xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    const auto isText = xml == nullptr;

    if (isText)
        xml = juce::parseXML (data.toString());

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (kRootTag))
        return juce::Result::fail ("not a VELA EQ Obsidian state file: " + file.getFullPathName());

    if (isText)
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    else
        block = data;

    return juce::Result::ok();
}

juce::Result StateFile::write (const juce::File& file, const juce::MemoryBlock& block)
{
    if (block.isEmpty())
        return juce::Result::fail ("the plug-in returned no state");

    if (! file.replaceWithData (block.getData(), block.getSize()))
        return juce::Result::fail ("cannot write state file " + file.getFullPathName());

    return juce::Result::ok();
}
