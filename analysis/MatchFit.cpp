#include "analysis/MatchFit.h"

#include "analysis/SemitoneAnalyser.h"
#include "engine/FrequencyTable.h"
#include "engine/BandLimits.h"
#include "engine/BandResponseSnapshot.h"
#include "engine/WeaverEngine.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kBands = MatchFit::kNumBands;
constexpr double kSilentDb = -120.0;   // a band below this in either spectrum holds nothing
constexpr int kIterations = 6;
constexpr double kStepDb = 0.5;        // for the derivative of each bell's response
constexpr double kRegularisation = 1.0e-3; // on the gains' size

// The points the curve is fitted at: every band's centre and the quarter tone above it.
struct Points
{
    std::vector<double> hz, target;
    std::vector<int> nearestBand;
};

Points makePoints (const MatchFit::Target& t, double sampleRate)
{
    Points p;
    const double quarter = std::pow (2.0, 1.0 / 24.0);
    for (int b = 0; b < kBands; ++b)
    {
        const double f = FrequencyTable::bandFrequency (b);
        if (f >= 0.49 * sampleRate)
            break;
        p.hz.push_back (f);
        p.target.push_back (t.db[(size_t) b]);
        p.nearestBand.push_back (b);
        if (b + 1 < kBands && f * quarter < 0.49 * sampleRate)
        {
            p.hz.push_back (f * quarter);
            p.target.push_back (0.5 * (t.db[(size_t) b] + t.db[(size_t) b + 1]));
            p.nearestBand.push_back (b);
        }
    }
    return p;
}

// A display engine whose bands are the fit's bells; one band's response read at the points.
class BellResponses
{
public:
    BellResponses (double sampleRate, const Points& p) : engine (false, true), points (p)
    {
        engine.prepare ({ sampleRate, 512, 2 });
        engine.setEqMode (BandLimits::Normal);
        for (int b = 0; b < kBands; ++b)
        {
            engine.setBandFilterType (b, BandLimits::Bell);
            engine.setBandSlope (b, MatchFit::kSlope);
            engine.setBandQ (b, MatchFit::kQ);
            engine.setBandGain (b, 0.0f);
        }
    }

    // dB of band b alone at gain g, at every point.
    void responseDb (int b, float g, double* out)
    {
        engine.setBandGain (b, g);
        const auto snapshot = engine.readBandSnapshot (b);
        for (size_t i = 0; i < points.hz.size(); ++i)
            out[i] = snapshot ? 20.0 * std::log10 (std::max (1.0e-12, snapshot->getMagnitudeAtFrequency (points.hz[i]))) : 0.0;
    }

private:
    WeaverEngine engine;
    const Points& points;
};
} // namespace

MatchFit::Target MatchFit::makeTarget (const Levels& referenceDb, const Levels& sourceDb, const Settings& settings)
{
    Target t;
    std::vector<double> differences;
    for (int b = 0; b < kBands; ++b)
    {
        const double f = FrequencyTable::bandFrequency (b);
        const bool inside = (settings.lowHz <= 0.0 || f >= settings.lowHz) && (settings.highHz <= 0.0 || f <= settings.highHz);
        const bool heard = referenceDb[(size_t) b] > kSilentDb && sourceDb[(size_t) b] > kSilentDb
                        && std::isfinite (referenceDb[(size_t) b]) && std::isfinite (sourceDb[(size_t) b]);
        t.active[(size_t) b] = inside && heard;
        if (t.active[(size_t) b])
            differences.push_back (referenceDb[(size_t) b] - sourceDb[(size_t) b]);
    }
    t.numActive = (int) differences.size();
    if (differences.empty())
        return t;

    // The overall level: the median difference, which a band or two far off does not move.
    auto sorted = differences;
    std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
    t.levelOffsetDb = sorted[sorted.size() / 2];
    if (sorted.size() % 2 == 0)
    {
        const auto below = *std::max_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2);
        t.levelOffsetDb = 0.5 * (t.levelOffsetDb + below);
    }

    Levels raw {};
    for (int b = 0; b < kBands; ++b)
        raw[(size_t) b] = t.active[(size_t) b] ? referenceDb[(size_t) b] - sourceDb[(size_t) b] - t.levelOffsetDb : 0.0;

    // Smoothing: the mean over the active bands within ±1 (1/6 octave) or ±2 (1/3 octave) semitones.
    const int reach = settings.smoothing == Smoothing::SixthOctave ? 1 : settings.smoothing == Smoothing::ThirdOctave ? 2 : 0;
    for (int b = 0; b < kBands; ++b)
    {
        if (! t.active[(size_t) b])
            continue;
        double sum = 0.0;
        int n = 0;
        for (int k = std::max (0, b - reach); k <= std::min (kBands - 1, b + reach); ++k)
            if (t.active[(size_t) k])
            {
                sum += raw[(size_t) k];
                ++n;
            }
        t.db[(size_t) b] = std::clamp (sum / n, (double) BandLimits::kMinGainDb, (double) BandLimits::kMaxGainDb);
    }
    return t;
}

MatchFit::Result MatchFit::fit (const Target& target, double sampleRate, const Settings& settings)
{
    Result result;
    result.target = target;
    const auto points = makePoints (target, sampleRate);
    const auto numPoints = (Eigen::Index) points.hz.size();
    BellResponses bells (sampleRate, points);

    // The bands that may move: active and below the points' top.
    std::vector<int> free;
    for (int b = 0; b < kBands; ++b)
        if (target.active[(size_t) b] && FrequencyTable::bandFrequency (b) < 0.49 * sampleRate)
            free.push_back (b);

    std::array<double, kBands> gains {};
    Eigen::MatrixXd atGain (numPoints, kBands), jacobian (numPoints, (Eigen::Index) free.size());
    std::vector<double> stepped ((size_t) numPoints);
    Eigen::VectorXd targetVector = Eigen::Map<const Eigen::VectorXd> (points.target.data(), numPoints);

    // First differences between free bands that are neighbours; a free band beside a flat one is
    // not pulled towards it, so a limit does not bend the fit near it.
    const auto numFree = (Eigen::Index) free.size();
    Eigen::MatrixXd differences = Eigen::MatrixXd::Zero (numFree, numFree);
    for (Eigen::Index j = 0; j + 1 < numFree; ++j)
        if (free[(size_t) j + 1] == free[(size_t) j] + 1)
        {
            differences (j, j) += 1.0;
            differences (j + 1, j + 1) += 1.0;
            differences (j, j + 1) -= 1.0;
            differences (j + 1, j) -= 1.0;
        }

    for (int iteration = 0; iteration < kIterations && ! free.empty(); ++iteration)
    {
        for (int b = 0; b < kBands; ++b)
            bells.responseDb (b, (float) gains[(size_t) b], atGain.col (b).data());

        for (size_t j = 0; j < free.size(); ++j)
        {
            const int b = free[j];
            const double step = gains[(size_t) b] + kStepDb > BandLimits::kMaxGainDb ? -kStepDb : kStepDb;
            bells.responseDb (b, (float) (gains[(size_t) b] + step), stepped.data());
            for (Eigen::Index i = 0; i < numPoints; ++i)
                jacobian (i, (Eigen::Index) j) = (stepped[(size_t) i] - atGain (i, b)) / step;
            bells.responseDb (b, (float) gains[(size_t) b], stepped.data()); // back where it was
        }

        // Minimises |target - curve|^2 + lambda |g|^2 + mu |D g|^2 over the step; both weights are
        // relative to the mean of J'J's diagonal, so they mean the same at any rate.
        const Eigen::VectorXd residual = targetVector - atGain.rowwise().sum();
        Eigen::MatrixXd normal = jacobian.transpose() * jacobian;
        const double scale = normal.trace() / (double) numFree;
        const double lambda = kRegularisation * scale, mu = std::max (0.0, settings.evenness) * scale;
        Eigen::VectorXd current (numFree);
        for (size_t j = 0; j < free.size(); ++j)
            current ((Eigen::Index) j) = gains[(size_t) free[j]];
        normal.diagonal().array() += lambda;
        normal += mu * differences;
        const Eigen::VectorXd delta = normal.ldlt().solve (jacobian.transpose() * residual - lambda * current - mu * (differences * current));

        for (size_t j = 0; j < free.size(); ++j)
        {
            auto& g = gains[(size_t) free[j]];
            g = std::clamp (g + delta ((Eigen::Index) j), (double) BandLimits::kMinGainDb, (double) BandLimits::kMaxGainDb);
        }
    }

    // The amount scales the gains; the curve and the residual are of what will play.
    const double amount = std::clamp (settings.amount, 0.0, 1.0);
    Eigen::VectorXd curve = Eigen::VectorXd::Zero (numPoints);
    std::vector<double> response ((size_t) numPoints);
    for (int b = 0; b < kBands; ++b)
    {
        // On the gain parameter's step, as the band will hold it.
        const auto step = (double) BandLimits::kGainStepDb;
        result.gains[(size_t) b] = BandLimits::clampGain ((float) (std::round (gains[(size_t) b] * amount / step) * step));
        bells.responseDb (b, result.gains[(size_t) b], response.data());
        curve += Eigen::Map<const Eigen::VectorXd> (response.data(), numPoints);
    }

    double sumSquares = 0.0;
    int counted = 0;
    for (Eigen::Index i = 0; i < numPoints; ++i)
    {
        const int b = points.nearestBand[(size_t) i];
        if (points.hz[(size_t) i] == FrequencyTable::bandFrequency (b))
            result.curve[(size_t) b] = curve (i);
        if (! target.active[(size_t) b])
            continue;
        const double error = points.target[(size_t) i] * amount - curve (i);
        sumSquares += error * error;
        result.residualMaxDb = std::max (result.residualMaxDb, std::abs (error));
        ++counted;
    }
    result.residualRmsDb = counted > 0 ? std::sqrt (sumSquares / counted) : 0.0;
    return result;
}

MatchFit::Result MatchFit::match (const Levels& referenceDb, const Levels& sourceDb, double sampleRate, const Settings& settings)
{
    return fit (makeTarget (referenceDb, sourceDb, settings), sampleRate, settings);
}
