/*
 * Builds a match from two spectra, reference in slot 0 and track in slot 1. It fills them from a
 * file decoded on a Loader thread or from an InputTap capture of the input. The loader shares only
 * the atomics progress and finished with the message thread, which reads its result only after
 * seeing finished. poll() collects whatever finished, and refit() recomputes the fit whenever a
 * spectrum, the amount or the smoothing changes. apply() writes the fit's sound through
 * SettingsWriter as one history step.
 */
#include "plugin/match/MatchSession.h"

#include "analysis/InputTap.h"
#include "plugin/SettingsWriter.h"
#include "plugin/match/MatchSound.h"

class MatchSession::Loader : public juce::Thread
{
public:
    Loader (MatchSession& s, const juce::File& f) : juce::Thread ("VELA match reference"), session (s), file (f) {}
    // Waits up to 5 s; the progress callback returns false once exit is requested, so analysis can
    // stop early.
    ~Loader() override { stopThread (5000); }

    void run() override
    {
        outcome = AudioFileSpectrum::analyse (file, SemitoneAnalyser::Channel::Mid, result, [this] (double done)
        {
            session.progress.store (done);
            return ! threadShouldExit();
        });
        // The release store pairs with the acquire loads in isLoading and poll, so result and
        // outcome are visible once finished reads true.
        finished.store (true, std::memory_order_release);
    }

    MatchSession& session;
    const juce::File file;
    AudioFileSpectrum::Result result;
    juce::Result outcome = juce::Result::ok();
    std::atomic<bool> finished { false };
};

MatchSession::MatchSession (InputTap& c, SettingsWriter& w, double rate) : capture (c), writer (w), sampleRate (rate) {}

MatchSession::~MatchSession()
{
    cancel();
}

void MatchSession::loadReference (const juce::File& file)
{
    // Destroying the old loader stops its thread before the new one starts writing progress.
    loader.reset(); // an earlier load is cancelled
    error.clear();
    progress.store (0.0);
    loader = std::make_unique<Loader> (*this, file);
    loader->startThread();
}

bool MatchSession::isLoading() const noexcept
{
    return loader != nullptr && ! loader->finished.load (std::memory_order_acquire);
}

bool MatchSession::startLearning (Side side)
{
    // Refuses while a side is already learning or when the capture will not start; the side is
    // kept for poll().
    if (learningSide.has_value() || ! capture.start (SemitoneAnalyser::Channel::Mid))
        return false;
    error.clear();
    learningSide = side;
    return true;
}

void MatchSession::stopLearning()
{
    if (learningSide.has_value())
        capture.finish();
}

bool MatchSession::poll()
{
    bool changed = false;

    // The thread has finished, so its result is read here without locking and reset() does not
    // block for long.
    if (loader != nullptr && loader->finished.load (std::memory_order_acquire))
    {
        if (loader->outcome.wasOk())
            spectra[0] = Spectrum { loader->result.levelsDb, loader->file.getFileName(), loader->result.countedSeconds };
        else
            error = loader->outcome.getErrorMessage();
        loader.reset();
        // Runs on failure too, so an earlier fit still reflects the spectra that are held.
        refit();
        changed = true;
    }

    if (learningSide.has_value() && capture.hasResult())
    {
        const auto side = *learningSide;
        learningSide.reset();
        const auto counted = capture.resultCountedSeconds();
        const char* what = side == Side::Reference ? "reference" : "track";
        // Example: 0.4 counted seconds gives "Too little audio for the track: 0.4 s above the
        // gates".
        if (counted <= 0.0)
            error = juce::String ("The ") + what + " was silent: nothing above -60 dBFS reached the input.";
        else if (counted < AudioFileSpectrum::kMinCountedSeconds)
            error = juce::String ("Too little audio for the ") + what + ": " + juce::String (counted, 1)
                  + " s above the gates, at least 1 s is needed.";
        else
        {
            spectra[side == Side::Reference ? 0 : 1] = Spectrum { capture.resultDb(), "input", counted };
            refit();
        }
        changed = true;
    }
    return changed;
}

void MatchSession::setAmount (double amount01)
{
    const auto a = juce::jlimit (0.0, 1.0, amount01);
    // Clamped first, so 1.3 is stored as 1.0 and refits only when that differs from the current
    // amount.
    if (a != settings.amount)
    {
        settings.amount = a;
        refit();
    }
}

void MatchSession::setSmoothing (MatchFit::Smoothing s)
{
    if (s != settings.smoothing)
    {
        settings.smoothing = s;
        refit();
    }
}

void MatchSession::refit()
{
    // Cleared first, so a missing spectrum or an empty fit leaves no fit shown.
    fitted.reset();
    if (! spectra[0].has_value() || ! spectra[1].has_value())
        return;
    auto result = MatchFit::match (spectra[0]->db, spectra[1]->db, sampleRate, settings);
    if (result.target.numActive == 0)
    {
        error = "The reference and the track share no band with audio in it.";
        return;
    }
    fitted = std::move (result);
}

bool MatchSession::apply()
{
    if (! fitted.has_value())
        return false;

    // The Action spans the whole applySound, so every parameter it writes undoes as one step.
    const EditHistory::Action step (writer.history());
    writer.applySound (MatchSound::fromFit (*fitted));
    return true;
}

void MatchSession::cancel()
{
    loader.reset();
    if (learningSide.has_value())
    {
        capture.cancel();
        learningSide.reset();
    }
}
