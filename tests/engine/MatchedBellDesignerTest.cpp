#include "engine/MatchedBellDesigner.h"
#include "tests/common/AllocationCounter.h"
#include "tests/engine/MatchedBellTestMaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace MatchedBellTestMaths;

namespace
{
bool isKnownReason (const char* reason)
{
    for (const char* known : { "qr-singular", "unstable-pole", "pairing", "fit-not-better" })
        if (std::strcmp (reason, known) == 0)
            return true;
    return false;
}

void expectUnity (const MatchedBellDesigner::Result& r)
{
    EXPECT_FALSE (r.ok);
    EXPECT_EQ (r.count, 0);
    for (const auto& b : r.biquads)
    {
        EXPECT_EQ (b.b0, 1.0);
        EXPECT_EQ (b.b1, 0.0);
        EXPECT_EQ (b.b2, 0.0);
        EXPECT_EQ (b.a1, 0.0);
        EXPECT_EQ (b.a2, 0.0);
    }
}
} // namespace

TEST (MatchedBellDesigner, AnalogMagnitudeIsTheButterworthBell)
{
    struct Case { double fs, f0, q; float gainDb; int order; };
    const Case cases[] = {
        { 48000.0, 1000.0, 1.0, 6.0f, 1 },
        { 48000.0, 12000.0, 2.0, 12.0f, 10 },
        { 44100.0, 8000.0, 4.318, -9.0f, 4 },
        { 96000.0, 30000.0, 0.7, -12.0f, 7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "f0 " << c.f0 << " q " << c.q << " gain " << c.gainDb
                                         << " order " << c.order);
        auto magDb = [&c] (double f)
        {
            return 20.0 * std::log10 (MatchedBellDesigner::analogMagnitude (f, c.fs, c.f0, c.q,
                                                                             c.gainDb, c.order));
        };

        // Full gain at the centre, half the dB gain at both edges (bandwidth f0 / q in Hz).
        const double bw = c.f0 / c.q;
        const double mid = std::sqrt (c.f0 * c.f0 + bw * bw / 4.0);
        EXPECT_NEAR (magDb (c.f0), c.gainDb, 1e-9);
        EXPECT_NEAR (magDb (mid - bw / 2.0), c.gainDb / 2.0, 1e-9);
        EXPECT_NEAR (magDb (mid + bw / 2.0), c.gainDb / 2.0, 1e-9);

        // Elsewhere it is the closed form, and far below the band it is flat.
        for (double f : { 50.0, 0.5 * c.f0, 1.3 * c.f0, 0.5 * c.fs })
            EXPECT_NEAR (magDb (f), analogBellDb (f, c.fs, c.f0, c.q, c.gainDb, c.order), 1e-9);
        EXPECT_NEAR (magDb (20.0), 0.0, 0.05);
    }

    // A 0 dB bell is a wire, not 0/0.
    EXPECT_EQ (MatchedBellDesigner::analogMagnitude (1000.0, 48000.0, 1000.0, 1.0, 0.0f, 4), 1.0);
}

TEST (MatchedBellDesigner, DurandKernerFindsAllRoots)
{
    // 2 (z - 1)(z + 2)(z^2 + 2z + 5): roots 1, -2, -1 +- 2j; ascending powers, leading 2.
    const double coeffs[] = { -20.0, 2.0, 10.0, 6.0, 2.0 };
    const std::complex<double> expected[] = { { 1.0, 0.0 }, { -2.0, 0.0 }, { -1.0, 2.0 }, { -1.0, -2.0 } };

    std::complex<double> roots[4];
    const double correction = MatchedBellDesigner::polyRootsDurandKerner (coeffs, 4, roots);
    EXPECT_LT (correction, 1e-12);

    std::vector<bool> matched (4, false);
    for (const auto& want : expected)
    {
        bool found = false;
        for (int i = 0; i < 4 && ! found; ++i)
            if (! matched[(size_t) i] && std::abs (roots[i] - want) < 1e-9)
                found = matched[(size_t) i] = true;
        EXPECT_TRUE (found) << "root " << want << " missing";
    }

    // Unit-circle roots of a degree-12 polynomial (z^12 - 0.5): radius 0.5^(1/12).
    double poly12[13] = {};
    poly12[0] = -0.5;
    poly12[12] = 1.0;
    std::complex<double> roots12[12];
    EXPECT_LT (MatchedBellDesigner::polyRootsDurandKerner (poly12, 12, roots12), 1e-12);
    for (const auto& r : roots12)
        EXPECT_NEAR (std::abs (r), std::pow (0.5, 1.0 / 12.0), 1e-10);
}

// Accepted designs must follow the analog bell at the 96 check frequencies and be stable. Some
// steep narrow bells cannot be matched, but bells of order 1 and 2 always can, and the designer
// must not accept fewer of this table than the 426 of 450 it accepts now.
TEST (MatchedBellDesigner, AcceptedDesignsMatchTheAnalogBell)
{
    auto designer = std::make_unique<MatchedBellDesigner>();

    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const double centres[] = { 0.07, 0.15, 0.25, 0.35, 0.45 };   // x fs
    const double qs[] = { 0.7, 2.5, 12.0 };
    const float gains[] = { 12.0f, -6.0f, 3.0f };

    int total = 0, accepted = 0;
    int byOrder[11][2] = {};

    for (int order = 1; order <= 10; ++order)
        for (size_t ri = 0; ri < std::size (rates); ++ri)
            for (size_t ci = 0; ci < std::size (centres); ++ci)
                for (size_t qi = 0; qi < std::size (qs); ++qi)
                {
                    // Rotate the gain through the table so each combination meets every gain
                    // across orders without a full cross product.
                    const float gainDb = gains[(order + ri + ci + qi) % std::size (gains)];
                    const double fs = rates[ri];
                    const double f0 = centres[ci] * fs;
                    const double q = qs[qi];
                    SCOPED_TRACE (testing::Message() << "fs " << fs << " f0 " << f0 << " q " << q
                                                     << " gain " << gainDb << " order " << order);

                    const auto r = designer->design (fs, f0, q, gainDb, order);
                    ++total;
                    ++byOrder[order][1];

                    if (! r.ok)
                    {
                        EXPECT_TRUE (isKnownReason (r.reason)) << r.reason;
                        expectUnity (r);
                        continue;
                    }

                    ++accepted;
                    ++byOrder[order][0];
                    EXPECT_STREQ (r.reason, "");
                    EXPECT_EQ (r.count, order <= 4 ? 4 : 6);

                    for (int i = 0; i < r.count; ++i)
                        EXPECT_LT (largestPoleRadius (r.biquads[(size_t) i]), 0.999);

                    double worst = 0.0;
                    for (int p = 0; p < 96; ++p)
                    {
                        const double f = verifyFrequency (p, fs);
                        worst = std::max (worst, std::abs (cascadeDb (r, f, fs)
                                                           - analogBellDb (f, fs, f0, q, gainDb, order)));
                    }
                    EXPECT_LE (worst, 0.25 + 1e-9);
                }

    std::printf ("[ matched  ] accepted %d of %d designs (%.1f %%); by order:", accepted, total,
                 100.0 * accepted / total);
    for (int order = 1; order <= 10; ++order)
        std::printf (" %d:%d/%d", order, byOrder[order][0], byOrder[order][1]);
    std::printf ("\n");

    for (int order = 1; order <= 2; ++order)
        EXPECT_EQ (byOrder[order][0], byOrder[order][1]) << "order " << order;
    EXPECT_GE (accepted, 426);
}

// Very narrow steep bells low in the range cannot be matched; they report why and carry no
// coefficients, so the band keeps its ordinary bell.
TEST (MatchedBellDesigner, FailedDesignKeepsItsReason)
{
    struct Case { double fs, f0, q; float gainDb; int order; const char* reason; };
    const Case cases[] = {
        { 44100.0, 0.07 * 44100.0, 10.0, 12.0f, 10, "unstable-pole" },
        { 44100.0, 0.07 * 44100.0, 10.0, -12.0f, 10, "fit-not-better" },
    };

    MatchedBellDesigner designer;
    for (const auto& c : cases)
    {
        const auto r = designer.design (c.fs, c.f0, c.q, c.gainDb, c.order);
        EXPECT_STREQ (r.reason, c.reason);
        expectUnity (r);
    }
}

TEST (MatchedBellDesigner, InvalidInputGivesUnityResult)
{
    MatchedBellDesigner designer;
    for (double fs : { 0.0, -48000.0, std::nan ("") })
    {
        const auto r = designer.design (fs, 12000.0, 2.0, 6.0f, 4);
        expectUnity (r);
        EXPECT_STREQ (r.reason, "");
    }
}

// Designs run on the background thread in the workspace made by the constructor.
TEST (MatchedBellDesigner, DesignAllocatesNothing)
{
    MatchedBellDesigner designer;
    AllocationCounter::Scope allocations;
    const auto accepted = designer.design (48000.0, 12000.0, 2.0, 6.0f, 10);
    const auto failed = designer.design (44100.0, 0.07 * 44100.0, 10.0, 12.0f, 10);
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_TRUE (accepted.ok);
    EXPECT_FALSE (failed.ok);
}
