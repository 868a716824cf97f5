// The plug-in's entry point: the processor, given the editor the editor layer makes.

#include "editor/LucentWeaverEditor.h"
#include "plugin/LucentWeaverProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new LucentWeaverProcessor (&LucentWeaverEditor::createForHost);
}
