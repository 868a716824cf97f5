/*
 * Implements the offline render loop. The plug-in is first prepared at the source's rate and
 * channel count. The output length is then worked out from the input, the tail and the reported
 * latency, and announced. Each pass fills one block from the source, processes it in place, drops
 * output samples still owed to latency compensation, and writes the rest. Progress is reported at
 * most once per whole percent. The plug-in is released before the stats are filled in.
 */
#include "tools/vela-render/OfflineRenderer.h"

#include <algorithm>
#include <cmath>

juce::Result OfflineRenderer::render (HostedPlugin& plugin, SignalSource& source, AudioOutputFile& output,
                                      const Settings& settings, Stats& stats)
{
    const auto numChannels = source.getNumChannels();
    const auto blockSize = settings.blockSize;

    // Checked before preparing, so the plug-in is never prepared with an unusable block size.
    if (blockSize < 1)
        return juce::Result::fail ("block size must be at least 1");

    const auto prepared = plugin.prepareToRender (source.getSampleRate(), blockSize, numChannels);

    if (prepared.failed())
        return prepared;

    const auto startTime = juce::Time::getMillisecondCounterHiRes();
    // A negative reported latency counts as 0.
    const auto delay = std::max (0, plugin.reportedLatency());
    const auto latency = settings.compensateLatency ? delay : 0;
    const auto tailSeconds = settings.tailSeconds >= 0.0 ? settings.tailSeconds : plugin.getInstance().getTailLengthSeconds();
    // The tail is rounded up to whole samples: 0.5 s at 44100 Hz gives 22050.
    const auto tail = (juce::int64) std::ceil (std::max (0.0, tailSeconds) * source.getSampleRate());
    // Written: the input, the tail, and (uncompensated) the delay; fed: that plus the delay.
    const auto length = source.getLengthInSamples() + tail + (settings.compensateLatency ? 0 : delay);
    // For example, take 1000 input samples, a 100-sample tail and a latency of 64. Compensated,
    // `length` is 1100 and `total` is 1164, and the first 64 processed samples are dropped.
    // Uncompensated, both are 1164 and nothing is dropped.
    const auto total = length + latency;
    output.announceLength (length);

    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    juce::int64 processed = 0, written = 0;
    juce::int64 toSkip = latency;
    int lastPercent = -1;

    while (processed < total)
    {
        const auto n = (int) std::min<juce::int64> (blockSize, total - processed);
        source.read (block, n); // silence once the source has ended

        // A view of the first n samples, so that the last block is exactly as long as it needs to be.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), numChannels, n);
        plugin.getInstance().processBlock (view, midi);
        midi.clear();

        // When the latency exceeds the block size, the dropping spans several blocks through
        // `toSkip`.
        const auto skip = (int) std::min<juce::int64> (toSkip, n);
        toSkip -= skip;
        // This caps the write at `length`, so the file never gets more samples than were
        // announced.
        const auto keep = (int) std::min<juce::int64> (n - skip, length - written);

        if (keep > 0 && ! output.write (view, skip, keep))
            return juce::Result::fail (output.getWriteError());

        written += std::max (0, keep);
        processed += n;

        if (settings.progress != nullptr)
        {
            // While `processed` is below `total`, this stays under 100, so the final block is the
            // only one that reaches 100 and always reports exactly 1.
            const auto percent = (int) (100 * processed / std::max<juce::int64> (1, total));

            if (percent != lastPercent)
            {
                lastPercent = percent;
                settings.progress ((double) processed / (double) std::max<juce::int64> (1, total));
            }
        }
    }

    plugin.release();

    stats.samplesWritten = written;
    stats.tailSamples = tail;
    // This is read after release, so it is the value the host holds at that point.
    stats.latencySamples = plugin.reportedLatency();
    stats.wallSeconds = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;
    return juce::Result::ok();
}
