#include "tools/vela-render/StateFile.h"

#include "plugin/SafeFileWriter.h"
#include "plugin/SafeXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr const char* kRootTag = "PARAMETERS";

// A state block is a few tens of kilobytes; a far larger file is not one.
constexpr juce::int64 kMaxStateFileBytes = 16 << 20;
} // namespace

juce::Result StateFile::read (const juce::File& file, juce::MemoryBlock& block)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("state file not found: " + file.getFullPathName());

    if (file.getSize() > kMaxStateFileBytes)
        return juce::Result::fail ("not a VELA EQ Obsidian state file (too large): " + file.getFullPathName());

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return juce::Result::fail ("cannot read state file " + file.getFullPathName());

    // Read as the plug-in reads it, through the same guarded parser: the plug-in ignores a block
    // it cannot read, so handing it over would look like success while nothing was loaded.
    const auto isBinary = SafeXml::hasXmlInBinaryMagic (data.getData(), data.getSize());
    const auto xml = isBinary ? SafeXml::parseXmlInBinary (data.getData(), data.getSize())
                              : SafeXml::parseDocument (data.getData(), data.getSize());

    if (xml == nullptr)
        return juce::Result::fail ("not a VELA EQ Obsidian state file (damaged, cut short or not XML): " + file.getFullPathName());

    if (! xml->getTagName().equalsIgnoreCase (kRootTag))
        return juce::Result::fail ("not a VELA EQ Obsidian state file (no PARAMETERS element): " + file.getFullPathName());

    if (isBinary)
        block = data;
    else
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

    return juce::Result::ok();
}

juce::Result StateFile::write (const juce::File& file, const juce::MemoryBlock& block)
{
    if (block.isEmpty())
        return juce::Result::fail ("the plug-in returned no state");

    return SafeFileWriter::write (file, block);
}
