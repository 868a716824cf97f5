#pragma once

// Private state of WeaverEngine, shared by the engine's own translation units only.

#include "engine/BandResponseSnapshot.h"
#include "engine/BiquadStage.h"
#include "engine/HpeqInstance.h"
#include "engine/MatchedBellDesigner.h"
#include "engine/MatchedDesignThread.h"
#include "engine/ModeColouration.h"
#include "engine/SectionPipeline.h"
#include "engine/StateVariableChain.h"
#include "engine/WeaverEngine.h"

#include <array>
#include <cstdint>
#include <atomic>
#include <memory>

struct WeaverEngine::Impl
{
    static constexpr int kCrossfadeSamples = 128;

    // The two bell realisations of a band and the crossfade between them.
    //
    // A switch fades the instance in use out over 128 samples while a fresh one fades in. A
    // switch asked for while a fade still runs waits in `staged` until that fade has ended
    // (the newest one wins), so the output is always a linear blend of two instances that run
    // without a break: restarting the fade at once would drop a half-faded instance (a click).
    struct BellState
    {
        HpeqInstance instances[2];
        HpeqInstance staged;    // the next instance while a fade runs (valid when hasStaged)
        bool hasStaged = false;
        int inUse = 0;
        int fade[2] { 0, 0 };   // remaining crossfade samples per channel
        bool active = false;
        int designKey = 0;      // order * 10000 + trunc(10 Q'), 0 while inactive

        HpeqInstance& current() noexcept { return instances[inUse]; }

        // The newest design: what the band sounds once every pending switch has run.
        HpeqInstance& latest() noexcept { return hasStaged ? staged : instances[inUse]; }
        const HpeqInstance& latest() const noexcept { return hasStaged ? staged : instances[inUse]; }

        bool fading() const noexcept { return fade[0] > 0 || fade[1] > 0; }

        // Starts a switch and returns the instance to design into: a copy of the newest design
        // with cleared states and without matched biquads. It fades in at once, or after the
        // running fade when one runs.
        HpeqInstance& beginSwitch() noexcept
        {
            HpeqInstance* target = &staged;
            if (! fading())
            {
                // A switch still waiting for the fade that just ended is older than this one: the
                // newest wins, so the waiting one never starts.
                hasStaged = false;
                target = &instances[1 - inUse];
                *target = instances[inUse];
                inUse = 1 - inUse;
                fade[0] = fade[1] = kCrossfadeSamples;
            }
            else if (! hasStaged)
            {
                staged = instances[inUse];
                hasStaged = true;
            }
            target->reset();
            return *target;
        }

        // Audio side, once the running fade has ended: the staged instance replaces the one
        // that just faded out and fades in from cleared states.
        void startStaged() noexcept
        {
            auto& spare = instances[1 - inUse];
            spare = staged;
            spare.clearStates();
            inUse = 1 - inUse;
            fade[0] = fade[1] = kCrossfadeSamples;
            hasStaged = false;
        }

        // Without running audio (states cleared) the newest design takes over at once.
        void settle() noexcept
        {
            if (hasStaged)
            {
                instances[inUse] = staged;
                hasStaged = false;
            }
            instances[0].clearStates();
            instances[1].clearStates();
            fade[0] = fade[1] = 0;
        }

        void deactivate() noexcept
        {
            instances[0].reset();
            instances[1].reset();
            staged.reset();
            hasStaged = false;
            fade[0] = fade[1] = 0;
            active = false;
            designKey = 0;
        }
    };

    // Band settings (written on the engine's own thread).
    std::array<float, kNumBands> gainDb {};
    std::array<double, kNumBands> q {};
    std::array<int, kNumBands> type {};
    std::array<float, kNumBands> slope {};

    // The slope each band's current design was made with: small slope moves are measured from
    // here, so a slow ramp still reaches the design once it has moved far enough.
    std::array<float, kNumBands> designedSlope {};

    // Bands whose design lags their slope after a move too small to redesign: 1 while the slope
    // still moved in the current block, 2 once it has not. A band left alone for a whole block
    // has ended its ramp and is designed at its exact slope, so a ramp in tiny blocks ends on
    // the same design as one in large blocks.
    std::array<std::uint8_t, kNumBands> slopeLag {};
    int laggingSlopes = 0;
    void noteSlopeLag (size_t band) noexcept;
    static void settleLaggingSlopes (WeaverEngine& engine, Impl& e) noexcept;

    // Written from the message thread while audio may run.
    std::array<std::atomic<bool>, kNumBands> bypass {};
    std::array<std::atomic<int>, kNumBands> channel {};
    std::atomic<int> routedCount { 0 };

    // Stage cascades (shelves, the Modern dip, all pass), double precision. A redesign writes new
    // coefficients into the running stages and keeps their states; snapshots copy these very
    // coefficients, so the drawing is what plays.
    std::array<std::array<BiquadStage, kMaxStages>, kNumBands> stages;
    std::array<int, kNumBands> stageCount {};

    // Loudness weight of each band at its design frequency (depends on the sample rate only).
    std::array<double, kNumBands> loudness {};

    std::array<BellState, kNumBands> bells;
    std::array<StateVariableChain, kNumBands> chains;

    // How long each band rings (samples to fall by 100 dB) as designed now, and the longest of
    // them in seconds for readers on any thread (the host asks for the tail).
    // A design marks its band; the marked bands are measured a few per block, so a block in which
    // every band is redesigned (automation of all of them) pays for a few measures, not 121.
    static constexpr int kRingMeasuresPerBlock = 4;
    std::array<double, kNumBands> ringSamples {};
    std::array<bool, kNumBands> ringStale {};
    int staleRings = 0;
    int ringCursor = 0;
    double longestBandRing = 0.0;
    bool ringsChanged = false;
    std::atomic<double> tailSeconds { 0.0 };
    static constexpr double kTailStepSeconds = 0.01;
    static constexpr double kTailShrinkRatio = 0.8;

    // Punchy dynamics: each boosted band follows the block peak with a one-pole envelope whose
    // time constants are in seconds, so it rises and falls alike at every rate and block size.
    static constexpr double kPunchyAttackSeconds = 0.0001;
    static constexpr double kPunchyReleaseSeconds = 0.075;
    std::array<float, kNumBands> envelope {};

    // Isolation.
    bool isolating = false;
    int isolatedBand = -1;
    std::array<BiquadStage, 2> isolateFilters;

    // Global mode fields.
    int eqMode = BandLimits::Normal;
    int consoleFlavour = BandLimits::British;
    float punchySustain = BandLimits::kDefaultPunchySustain;
    float shelfDip = BandLimits::kDefaultShelfDip;

    // Global stage after the band loop (oversampled saturation, transformer, DC blocker).
    ModeColouration colouration;
    float lastDriveSum = 0.0f;

    // Owned parts: the matched-bell designer (audio engine) and the snapshot area (display engine).
    std::unique_ptr<MatchedDesignThread> matchedThread;
    // Designs matched bells on the engine's own thread while synchronous (offline renders): a
    // band's request is designed once it has stood unchanged for kSettleSamples of audio (a bell
    // whose gain or Q is still ramping plays its ordinary design meanwhile, as in real time), so
    // when it happens depends on the audio alone and a render costs one design per settled move.
    static constexpr int kSettleSamples = 128;
    struct DueDesign
    {
        double frequency = 0.0, q = 0.0;
        float gainDb = 0.0f;
        int order = 0;
        int waited = 0;
        bool due = false;
    };
    std::unique_ptr<MatchedBellDesigner> syncDesigner;
    std::array<DueDesign, kNumBands> dueDesigns {};
    int dueCount = 0;
    bool synchronousDesigns = false;
    std::unique_ptr<BandSnapshotArea> snapshots;

    // Steady bells and stage cascades of consecutive bands, run together.
    SectionPipeline pipeline;

    // Single-channel scratch for bands routed to mid or side.
    juce::AudioBuffer<float> scratch;

    // Run state.
    double sampleRate = 44100.0;
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    bool prepared = false;
    std::atomic<int> prepareCounter { 0 };

    // Counts prepares from their start; matched requests carry it (with the EQ mode) so that an
    // answer made for an earlier rate or mode is recognised and dropped.
    int requestEpoch = 0;
    int matchedContext() const noexcept { return requestEpoch * 8 + eqMode; }

    bool withMatchedDesigner = false;
    bool withSnapshots = false;

    static bool validBand (int band) noexcept { return band >= 0 && band < kNumBands; }

    // Design (WeaverEngineDesign.cpp).
    double designFrequency (int band) const noexcept;
    double modeQ (double q, float gainDb) const noexcept;
    BiquadStage::Coefficients stageValues (int filterType, double freq, double q, double gainDb) const noexcept;
    void setStage (int band, int stage, const BiquadStage::Coefficients& values) noexcept;
    void setStageCount (int band, int count) noexcept;
    int stageCountForType (int band, int filterType) const noexcept;
    void designBell (int band, double freq, float gainDb);
    void designShelf (int band, double freq);
    void designIsolateFilters();
    // Synchronous designs: records a band's newest request (or withdraws it), and designs the
    // requests that have settled (all of them, at once, when `now`), loading each result as an
    // answer from the design thread is loaded (through the crossfade unless `direct`).
    void dueDesign (int band, double freq, double q, float gainDb, int order) noexcept;
    void withdrawDueDesign (int band) noexcept;
    void runDueDesigns (int numSamples, bool now, bool direct) noexcept;
    void applyMatchedResult (int band, const MatchedBellDesigner::Result& result, bool direct) noexcept;

    // After a design: the band's ring is measured again by a coming publishTail(), which
    // measures up to `maxMeasures` marked bands and makes the longest ring readable.
    void markRingStale (int band) noexcept;
    void measureRing (int band) noexcept;
    void publishTail (int maxMeasures) noexcept;

    // Hand-over points for the matched designer and the snapshots.
    bool postMatchedRequest (int band, double freq, double q, float gainDb, int order) noexcept;
    void cancelMatchedRequest (int band) noexcept;
    void takeMatchedResults() noexcept;
    void publishSnapshot (int band);

    // Whether a band's design can sound at all (its dynamic gain aside). The band loop is skipped
    // outright while no band can; any design change marks the count stale.
    bool designCanSound (size_t band) const noexcept;
    bool activityDirty = true;
    int soundingBands = 0;

    // Processing (WeaverEngineProcess.cpp).
    void processBand (int band, juce::dsp::AudioBlock<float>& block, bool wetOn, float wet) noexcept;

    // Appends a band that runs on both channels without a wet factor to the pipeline, when it is
    // a steady bell (no fade running or waiting) or a stage cascade; false leaves it to run alone.
    bool joinPipeline (int band) noexcept;
    // Runs the bands gathered so far; if some band's output needs its guard, they run one by one
    // instead, exactly as they would have alone.
    void flushPipeline (juce::dsp::AudioBlock<float>& block, SectionPipeline::Kernel kernel) noexcept;
};
