// Shelves and cuts keep their shape from every path of ours outside the editor (vela-render's --set
// with a type and no Q); a host that writes the type alone keeps its own Q. Measured on the built binary's impulse
// response against what the shapes are: a shelf moves one way only, a 12 dB/oct cut is -3 dB at
// its corner (Butterworth) and flat an octave and a half above it.

#include "tests/host/HostAudio.h"
#include "tests/host/HostTestSupport.h"

#include <cmath>

using hosttest::builtBundle;
using hosttest::runTool;
using hosttest::scratchFolder;

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 48000.0;
constexpr int kLength = 48000, kAt = 1000;

double bandHz (int band) { return 440.0 * std::pow (2.0, (band - 53) / 12.0); }

// dB at f of the response starting at sample `from`.
double responseDb (const juce::AudioBuffer<float>& ir, int from, double f)
{
    double re = 0, im = 0;
    for (int i = from; i < ir.getNumSamples(); ++i)
    {
        const double w = 2.0 * kPi * f * (i - from) / kRate;
        re += ir.getSample (0, i) * std::cos (w);
        im -= ir.getSample (0, i) * std::sin (w);
    }
    return 20.0 * std::log10 (std::hypot (re, im));
}

struct Shape
{
    const char* type;
    int band;
    double gainDb; // 0 for the cuts
    const char* name;
};

// Checks the response of the shape against what its name says.
void expectShape (const juce::AudioBuffer<float>& ir, int from, const Shape& s)
{
    const double corner = bandHz (s.band);
    const juce::String type (s.type);
    if (type.endsWith ("Cut"))
    {
        const bool low = type.startsWith ("Low");
        EXPECT_NEAR (responseDb (ir, from, corner), -3.01, 0.3) << "at the corner";
        const double clear = low ? corner * std::pow (2.0, 1.75) : corner / std::pow (2.0, 1.75);
        EXPECT_GT (responseDb (ir, from, clear), -0.3) << "1.75 octaves into the pass band";
        return;
    }
    // A shelf: from one end to the other without overshoot or a dip on the way.
    const bool low = type.startsWith ("Low");
    double previous = low ? 1e9 : -1e9;
    double worstStep = 0.0, highest = -1e9, lowest = 1e9;
    for (double f = 20.0; f < 20000.0; f *= std::pow (2.0, 1.0 / 24.0))
    {
        const double db = responseDb (ir, from, f);
        worstStep = std::max (worstStep, low ? db - previous : previous - db);
        highest = std::max (highest, db);
        lowest = std::min (lowest, db);
        previous = db;
    }
    EXPECT_LT (worstStep, 0.05) << "never turns back";
    EXPECT_GT (lowest, -0.1) << "no dip below 0 dB";
    EXPECT_LT (highest, s.gainDb * 1.5) << "no peak above the plateau";
}

const Shape kShapes[] = {
    { "Low Shelf", 32, 6.0, "low shelf +6 dB on C3" },
    { "High Shelf", 100, 6.0, "high shelf +6 dB on D#8" },
    { "Low Cut", 22, 0.0, "low cut on D2" },
    { "High Cut", 98, 0.0, "high cut on C#8" },
};
} // namespace

// --set bandTypeN without bandQN: the shape the type menu would give.
TEST (TypeQRuleRender, ATypeSetOnTheCommandLineKeepsItsShape)
{
    const auto dir = scratchFolder();
    const auto in = dir.getChildFile ("impulse.wav");
    juce::AudioBuffer<float> impulse (1, kLength);
    impulse.clear();
    impulse.setSample (0, kAt, 1.0f);
    hosttest::writeWav (in, impulse, kRate);

    for (const auto& s : kShapes)
    {
        SCOPED_TRACE (s.name);
        const auto out = dir.getChildFile ("out.wav");
        juce::StringArray args { "--plugin", builtBundle().getFullPathName(), in.getFullPathName(), "-o", out.getFullPathName(),
                                 "--set", juce::String ("bandType") + juce::String (s.band) + "=" + s.type };
        if (s.gainDb != 0.0)
            args.addArray ({ "--set", "band" + juce::String (s.band) + "=" + juce::String (s.gainDb) });
        const auto run = runTool (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        expectShape (hosttest::readAudio (out), kAt, s);
    }
}

// A host that writes a band's type alone keeps the band's Q (4.318 here): host and sound agree,
// and with the shape's Q written as well the shape is the menu's.
TEST (TypeQRuleRender, AHostWritingATypeAloneKeepsItsQAndTheShapeFollowsTheQItWrites)
{
    for (const auto& s : kShapes)
    {
        SCOPED_TRACE (s.name);
        auto plugin = hosttest::loadBuiltPlugin();
        ASSERT_NE (plugin, nullptr);
        const auto typeId = "bandType" + juce::String (s.band), qId = "bandQ" + juce::String (s.band);
        ASSERT_TRUE (plugin->setParameter ("band" + juce::String (s.band), s.gainDb).wasOk());
        ASSERT_TRUE (plugin->setParameter (typeId, juce::StringArray { "Bell", "Low Shelf", "High Shelf", "High Cut", "Low Cut" }.indexOf (s.type)).wasOk());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        EXPECT_NEAR (plugin->getParameterRealValue (qId), 4.318, 1e-3);

        ASSERT_TRUE (plugin->setParameter (qId, 0.707).wasOk());
        ASSERT_TRUE (plugin->prepareToRender (kRate, 512, 1).wasOk());
        juce::AudioBuffer<float> ir (1, kLength);
        ir.clear();
        ir.setSample (0, kAt, 1.0f);
        hostaudio::processInBlocks (*plugin, ir, { 512 });
        expectShape (ir, kAt + plugin->reportedLatency(), s);
    }
}
