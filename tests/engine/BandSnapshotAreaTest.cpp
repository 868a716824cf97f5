/*
 * Tests a per-band snapshot area that a writer fills through beginPublish and endPublish while
 * readers bracket their reads with acquire and release. A band never published reads as flat with
 * sequence 0. Each publication counts the band's sequence up by one. A slot a reader holds is
 * never overwritten, and a publication with no free slot is dropped. A writer thread and a reader
 * loop check that copies are never torn and sequences never go backwards.
 */
#include <gtest/gtest.h>

#include "engine/BandResponseSnapshot.h"

#include <thread>

namespace
{
// beginPublish can return null, and then nothing is written, which is how a dropped publication
// looks. frequency is always twice gain, so a reader can spot a torn copy.
void publish (BandSnapshotArea& area, int band, float value)
{
    if (auto* slot = area.beginPublish (band))
    {
        // Two fields that must always agree in a consistent copy.
        slot->gain = value;
        slot->frequency = 2.0 * value;
        slot->flat = false;
        area.endPublish (band, slot);
    }
}
} // namespace

TEST (BandSnapshotArea, NeutralSlotsAreFlatAndConsecutivePublicationsCountUp)
{
    BandSnapshotArea area;
    {
        const auto& s = area.acquire (7);
        EXPECT_TRUE (s.flat);
        EXPECT_EQ (s.getMagnitudeAtFrequency (1000.0), 1.0);
        EXPECT_EQ (s.getMagnitudeAtFrequency (20.0), 1.0);
        area.release (s);
    }
    publish (area, 7, 1.0f);
    publish (area, 7, 2.0f);
    const auto& s = area.acquire (7);
    // Two publications on band 7 leave sequence 2 and the second value.
    EXPECT_EQ (s.sequence, 2);
    EXPECT_EQ (s.gain, 2.0f);
    area.release (s);
    const auto& other = area.acquire (8);
    // Band 8 was never published and stays at sequence 0.
    EXPECT_EQ (other.sequence, 0);
    area.release (other);
}

TEST (BandSnapshotArea, WriterNeverTouchesAHeldSlot)
{
    BandSnapshotArea area;
    publish (area, 3, 5.0f);
    const auto& held = area.acquire (3);
    for (int i = 0; i < 100; ++i)
        publish (area, 3, 100.0f + (float) i);
    // A hundred publications later, the held copy still shows the first value and sequence.
    EXPECT_EQ (held.gain, 5.0f);
    EXPECT_EQ (held.sequence, 1);

    // Holding the newest too leaves one free slot: the next publication uses it, the one after
    // finds both spares held and is skipped, so the newest stays.
    const auto& newest = area.acquire (3);
    const int newestSequence = newest.sequence;
    publish (area, 3, 500.0f);
    publish (area, 3, 999.0f);
    const auto& again = area.acquire (3);
    // Of the last two publications, only the first took the free slot, so the newest is one past
    // the held newest and carries 500.
    EXPECT_EQ (again.sequence, newestSequence + 1);
    EXPECT_EQ (again.gain, 500.0f);
    area.release (again);
    area.release (newest);
    area.release (held);
}

TEST (BandSnapshotArea, ReadersSeeConsistentCopiesWhileAWriterPublishes)
{
    BandSnapshotArea area;
    std::atomic<bool> done { false };
    std::thread writer ([&] {
        for (int i = 1; i <= 20000; ++i)
            publish (area, 60, (float) i);
        done = true;
    });

    int lastSequence = 0;
    int inconsistent = 0, backwards = 0;
    while (! done.load())
    {
        const auto& s = area.acquire (60);
        const float gain = s.gain;
        // The loop rereads the held copy up to 50 times, only once something was published, and
        // any change or broken 2× relation counts as torn.
        for (int spin = 0; spin < 50 && s.sequence > 0; ++spin)
            if (s.gain != gain || s.frequency != 2.0 * gain)
                ++inconsistent;
        // A new acquire must never see an older sequence than the one before.
        if (s.sequence < lastSequence)
            ++backwards;
        lastSequence = s.sequence;
        area.release (s);
    }
    writer.join();
    EXPECT_EQ (inconsistent, 0);
    EXPECT_EQ (backwards, 0);
}
