/*
 * Builds the shared typefaces and plate map from data embedded in the binary, once for each set a
 * SharedResourcePointer creates.
 */
#include "style/VelaStyleResources.h"

#include <WrenEQData.h>

namespace
{
// The size is converted to size_t for JUCE; a null result means unreadable data.
juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}
} // namespace

VelaStyleResources::VelaStyleResources()
    : regular (loadTypeface (WrenEQData::ArchivoRegular_ttf, WrenEQData::ArchivoRegular_ttfSize)),
      medium (loadTypeface (WrenEQData::ArchivoMedium_ttf, WrenEQData::ArchivoMedium_ttfSize)),
      semiBold (loadTypeface (WrenEQData::ArchivoSemiBold_ttf, WrenEQData::ArchivoSemiBold_ttfSize)),
      plateMap (juce::ImageFileFormat::loadFrom (WrenEQData::vela_plate_map_png,
                                                 (size_t) WrenEQData::vela_plate_map_pngSize))
{
}
