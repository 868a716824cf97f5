#pragma once

#include "analysis/AudioFileSpectrum.h"
#include "analysis/MatchFit.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <optional>

class InputTap;
class SettingsWriter;

// A match in progress, without its card (editor/match/MatchCard draws it): the reference and the
// track spectra, where each came from, the fit and its application. A reference file is decoded
// on a thread of the session's own; captures run in the processor's InputTap. The message thread
// only starts things and polls (poll() on the editor's timer): it never waits on either.
class MatchSession
{
public:
    enum class Side { Reference, Track };

    struct Spectrum
    {
        MatchFit::Levels db {};
        juce::String label;           // "mix.wav", "input"
        double countedSeconds = 0.0;
    };

    MatchSession (InputTap&, SettingsWriter&, double sampleRate);
    ~MatchSession();

    // A reference from a file: decoding starts at once on the session's thread.
    void loadReference (const juce::File&);
    bool isLoading() const noexcept;
    double loadProgress() const noexcept { return progress.load(); }

    // Learning from the input: start, then stop (or a minute passes).
    bool startLearning (Side);
    void stopLearning();
    std::optional<Side> learning() const noexcept { return learningSide; }

    // Picks up what the loader and the capture finished; true when anything shown changed.
    bool poll();

    const std::optional<Spectrum>& reference() const noexcept { return spectra[0]; }
    const std::optional<Spectrum>& track() const noexcept { return spectra[1]; }
    // The last failure, one line ("" when the last action went well).
    const juce::String& message() const noexcept { return error; }

    void setAmount (double amount01);
    void setSmoothing (MatchFit::Smoothing);
    MatchFit::Smoothing getSmoothing() const noexcept { return settings.smoothing; }

    // The fit of the two spectra at the amount and smoothing set; empty until both are there.
    const std::optional<MatchFit::Result>& fit() const noexcept { return fitted; }

    // Writes the fit's sound (MatchSound) through the write path, each changed parameter in a
    // gesture of its own, all of it one step of the history. False when there is nothing to apply.
    bool apply();

    // Stops loading and learning, keeps nothing.
    void cancel();

private:
    class Loader;
    void refit();

    InputTap& capture;
    SettingsWriter& writer;
    double sampleRate;
    MatchFit::Settings settings;
    std::optional<Spectrum> spectra[2];
    std::optional<MatchFit::Result> fitted;
    std::optional<Side> learningSide;
    juce::String error;

    std::unique_ptr<Loader> loader;
    std::atomic<double> progress { 0.0 };
};
