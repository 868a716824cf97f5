// The one grammar of typed values, as hosts, vela-render and the editor's fields read them: the
// plain-number reader under a locale that writes decimal commas, and every unit spelling.

#include "plugin/ParameterText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cmath>
#include <string>

namespace
{
// A locale whose decimal point is a comma, as a host may set; the one before is restored.
struct CommaLocale
{
    CommaLocale() : before (std::setlocale (LC_NUMERIC, nullptr))
    {
        for (const auto* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" })
            if (std::setlocale (LC_NUMERIC, name) != nullptr)
            {
                active = true;
                break;
            }
    }
    ~CommaLocale() { std::setlocale (LC_NUMERIC, before.c_str()); }
    std::string before;
    bool active = false;
};
} // namespace

TEST (ParameterText, TheNumberReaderTakesDecimalsOnlyAndTheWholeText)
{
    const struct { const char* text; bool ok; double value; } cases[] = {
        { "-3", true, -3.0 },   { " +2.5 ", true, 2.5 }, { ".5", true, 0.5 },  { "5.", true, 5.0 },
        { "1e3", true, 1000.0 }, { "-0", true, 0.0 },    { "", false, 0 },     { " ", false, 0 },
        { "+", false, 0 },       { "+-3", false, 0 },    { "++3", false, 0 },  { "3-", false, 0 },
        { "1.2.3", false, 0 },   { "0x10", false, 0 },   { "inf", false, 0 },  { "nan", false, 0 },
        { "1e999", false, 0 },   { "0,5", false, 0 },    { "3 dB", false, 0 },
    };

    const auto check = [&]
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string ("\"") + c.text + "\"");
            const auto v = ParameterText::number (c.text);
            ASSERT_EQ (v.has_value(), c.ok);
            if (c.ok)
            {
                EXPECT_EQ (*v, c.value);
            }
        }
    };

    check();
    // The same under a locale whose decimal point is a comma, where the machine has one.
    const CommaLocale comma;
    if (! comma.active)
        std::printf ("[ skipped  ] no locale with a decimal comma here: read under \"C\" only\n");
    else
        check();
}

// What hosts and vela-render type, beyond the spellings the editor's fields take (tested there):
// the slope with every unit the fields take, names of choices, and notes across octave edges.
TEST (ParameterText, HostsReadEverySpellingTheFieldsRead)
{
    using T = ParamIDs::Text;
    const struct { T style; const char* text; double value; } read[] = {
        { T::Slope, "24 dB/oct", 12.0 / 84.0 }, { T::Slope, "96 dB/octave", 1.0 }, { T::Slope, "12 dB", 0.0 },
        { T::ModeName, "master-clean", 4 },     { T::FilterType, "low shelf", 1 },  { T::ConsoleName, "2", 2 },
    };
    for (const auto& c : read)
    {
        SCOPED_TRACE (c.text);
        const auto v = ParameterText::parse (c.style, c.text);
        ASSERT_TRUE (v.has_value());
        EXPECT_NEAR (*v, c.value, 1.0e-12);
    }

    const struct { const char* text; double hz; } frequencies[] = {
        { "Cb5", 493.883301256 }, { "B#3", 261.625565301 }, { "E-1", 10.300861153 }, { "a5", 880.0 },
    };
    for (const auto& c : frequencies)
    {
        SCOPED_TRACE (c.text);
        const auto v = ParameterText::frequency (c.text);
        ASSERT_TRUE (v.has_value());
        EXPECT_NEAR (*v, c.hz, 1.0e-6);
    }
    for (const auto* refused : { "k", "Hz", "kHz" })
        EXPECT_FALSE (ParameterText::frequency (refused).has_value()) << refused;
}
