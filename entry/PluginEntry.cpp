// The plug-in's entry point: the processor, given the editor the editor layer makes and the
// factory presets as its programs.

#include "editor/LucentWeaverEditor.h"
#include "plugin/LucentWeaverProcessor.h"
#include "presets/FactoryPrograms.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new LucentWeaverProcessor (&LucentWeaverEditor::createForHost, [] (LucentWeaverProcessor& p) -> std::unique_ptr<ProgramList>
                                      { return std::make_unique<FactoryPrograms> (p); });
}
