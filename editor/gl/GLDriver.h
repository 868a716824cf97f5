#pragma once

#include <juce_core/juce_core.h>

// What the OpenGL driver is. Mesa's software rasterisers (llvmpipe, softpipe, swrast, and
// lavapipe under Zink) draw OpenGL on the CPU, where compositing the editor's layers through GL
// costs several times what JUCE's own software renderer does: the editor paints in software there.
namespace GLDriver
{
// From the driver's GL_RENDERER string.
bool isSoftwareRasteriser (const juce::String& renderer);
} // namespace GLDriver
