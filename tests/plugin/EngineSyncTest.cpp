// The engine-sync helper: a change of the global settings redesigns only the bands whose design
// follows them, so an engine switched at run time must sound exactly like one prepared with the
// new settings; and a band's type lands before its Q.
#include <gtest/gtest.h>

#include "plugin/EngineSync.h"
#include "tests/engine/EngineTestSupport.h"

namespace
{
using Globals = EngineSync::Globals;

Globals globals (int mode, int flavour, float dip)
{
    Globals g;
    g.eqMode = mode;
    g.consoleFlavour = flavour;
    g.shelfDip = dip;
    return g;
}

// Every filter type at a few slopes, boosts and cuts, across the range.
void shapeBands (WeaverEngine& engine)
{
    for (int k = 0; k < 24; ++k)
    {
        const int band = 3 + 5 * k;
        const EngineSync::Band settings { (k % 2 == 0 ? 1.0f : -1.0f) * (2.0f + (float) (k % 10)), 0.6 + 0.45 * (k % 6), k % 8,
                                          (float) (k % 4) / 3.0f };
        EngineSync::applyBand (engine, band, settings, { -1.0f, -1.0, -1.0f });
    }
}

std::unique_ptr<WeaverEngine> engineWith (const Globals& g)
{
    auto engine = std::make_unique<WeaverEngine> (false, false);
    EngineSync::storeGlobals (*engine, g);
    shapeBands (*engine);
    engine->prepare ({ 48000.0, 512, 2 });
    return engine;
}
} // namespace

TEST (EngineSync, SwitchedEngineSoundsLikeOnePreparedWithTheNewSettings)
{
    enum { Normal, Console, Punchy, Modern, MasterClean, MasterTube };
    enum { British, American, Air };
    struct Case { Globals from, to; const char* what; };
    const Case cases[] = {
        { globals (Normal, British, 0.5f), globals (Console, British, 0.5f), "mode into Console" },
        { globals (Console, British, 0.5f), globals (Console, Air, 0.5f), "flavour within Console" },
        { globals (Console, American, 0.5f), globals (Normal, British, 0.5f), "mode and flavour out of Console" },
        { globals (Normal, British, 0.5f), globals (Normal, Air, 0.5f), "flavour outside Console" },
        { globals (Normal, British, 0.5f), globals (Modern, British, 0.8f), "mode and dip into Modern" },
        { globals (Modern, British, 0.5f), globals (Modern, British, 0.9f), "dip within Modern" },
        { globals (Punchy, British, 0.2f), globals (Punchy, British, 0.9f), "dip outside Modern" },
        { globals (Modern, Air, 0.7f), globals (MasterTube, Air, 0.7f), "out of Modern" },
        { globals (MasterClean, British, 0.5f), globals (Punchy, American, 0.1f), "everything at once" },
    };

    for (const auto& c : cases)
    {
        auto switched = engineWith (c.from);
        EXPECT_TRUE (EngineSync::applyGlobals (*switched, c.to)) << c.what;
        auto prepared = engineWith (c.to);
        switched->clearState();
        prepared->clearState();

        const auto a = enginetest::impulseResponses (*switched, 4096);
        const auto b = enginetest::impulseResponses (*prepared, 4096);
        double worst = 0.0;
        for (size_t ch = 0; ch < a.size(); ++ch)
            for (size_t n = 0; n < a[ch].size(); ++n)
                worst = std::max (worst, (double) std::abs (a[ch][n] - b[ch][n]));
        EXPECT_EQ (worst, 0.0) << c.what;
    }
}

TEST (EngineSync, UnchangedGlobalsReportNoChange)
{
    auto engine = engineWith (globals (3, 1, 0.4f));
    EXPECT_FALSE (EngineSync::applyGlobals (*engine, globals (3, 1, 0.4f)));
    EXPECT_FALSE (EngineSync::applyGlobals (*engine, EngineSync::globalsFromValues (3.7f, 1.2f, 0.6f, 0.4f)));
}

// Moving a band to a cut resets its Q; the band's own Q must win, whatever its old type.
TEST (EngineSync, TypeLandsBeforeQ)
{
    auto engine = enginetest::makeEngine();
    for (int type : { (int) BandLimits::LowCut, (int) BandLimits::HighCut })
    {
        EngineSync::applyBand (*engine, 40, { 0.0f, 3.0, BandLimits::Bell, 0.0f }, { -1.0f, -1.0, -1.0f });
        EngineSync::applyBand (*engine, 40, { 0.0f, 3.0, type, 0.0f }, {});
        EXPECT_EQ (engine->getBandFilterType (40), type);
        EXPECT_DOUBLE_EQ (engine->getBandQ (40), 3.0) << "type " << type;
    }
}
