/*
 * Turns the saved state's two per-band digit strings into an EngineSync::Routing and back. read()
 * indexes the strings by band number, and write() rebuilds both strings whole, one character for
 * each of the WeaverEngine::kNumBands bands.
 */
#include "plugin/RoutingState.h"

#include "plugin/StateProperties.h"

namespace RoutingState
{
EngineSync::Routing read (const juce::ValueTree& root)
{
    const auto bypass = root.getProperty (StateProperties::bandBypass).toString();
    const auto channels = root.getProperty (StateProperties::bandChannel).toString();

    EngineSync::Routing routing;
    for (int band = 0; band < WeaverEngine::kNumBands; ++band)
    {
        routing.bypass[(size_t) band] = band < bypass.length() && bypass[band] == '1';
        // The character's offset from '0' is clamped, so '7' reads as 2 and a character below '0',
        // such as a space, reads as 0.
        routing.channel[(size_t) band] = (std::uint8_t) (band < channels.length() ? juce::jlimit (0, 2, (int) (channels[band] - '0')) : 0);
    }
    return routing;
}

void write (juce::ValueTree root, const EngineSync::Routing& routing)
{
    juce::String channels, bypass;
    bool anyBypassed = false;
    for (int band = 0; band < WeaverEngine::kNumBands; ++band)
    {
        channels << (int) routing.channel[(size_t) band];
        bypass << (routing.bypass[(size_t) band] ? "1" : "0");
        anyBypassed = anyBypassed || routing.bypass[(size_t) band];
    }

    root.setProperty (StateProperties::bandChannel, channels, nullptr);
    if (anyBypassed || root.hasProperty (StateProperties::bandBypass))
        root.setProperty (StateProperties::bandBypass, bypass, nullptr);
}
} // namespace RoutingState
