/*
 * Treats a GL_RENDERER string as a CPU rasteriser when, lowercased, it contains any listed driver
 * name.
 */
#include "editor/gl/GLDriver.h"

namespace GLDriver
{
bool isSoftwareRasteriser (const juce::String& renderer)
{
    const auto r = renderer.toLowerCase();
    for (const auto* name : { "llvmpipe", "softpipe", "swrast", "lavapipe", "software rasterizer" })
        if (r.contains (name))
            return true;
    return false;
}
} // namespace GLDriver
