#include "plugin/SafeXml.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::unique_ptr<juce::XmlElement> parseBytes (const std::string& bytes)
{
    return SafeXml::parse (bytes.data(), bytes.size());
}
} // namespace

// Each of these makes JUCE 7's parser hang or step outside its buffers when given directly.
TEST (SafeXml, InputsJuceMishandlesAreRefused)
{
    const std::string hazards[] = {
        "<a><?p?>b</a>",                                   // parser never returns
        "<?xml version=\"1.0\"?><a><?p?>b</a>",
        "\xef\xbb\xbf",                                    // byte-order mark only
        "\xef\xbb\xbf\xef\xbb\xbf",
        "<a n=\" \xc0\x96\"/>",                            // overlong UTF-8
        "<a n=\"\xed\xa0\x80\"/>",                         // UTF-8 surrogate
        "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a n=\"&e;\"/>",
        "<!-- x --><!doctype a [<!ENTITY e \"&e;\">]><a n=\"&e;\"/>", // any case, after a comment
        "<W>&<P>&#x;",                                     // entity name parsed as markup
    };
    for (const auto& bytes : hazards)
    {
        SCOPED_TRACE (bytes);
        EXPECT_EQ (parseBytes (bytes), nullptr);
    }

    // Text ending in a hexadecimal reference: parsed without reading past the end (the error is
    // JUCE's own "unmatched tags").
    EXPECT_EQ (parseBytes ("<e>&#x"), nullptr);
    EXPECT_EQ (parseBytes ("<e a=\"&#x12"), nullptr);
}

TEST (SafeXml, OrdinaryDocumentsParseAsJuceWould)
{
    struct Case { std::string bytes; const char* tag; const char* name; };
    const Case cases[] = {
        { "<WrenPreset name=\"Plain\"/>", "WrenPreset", "Plain" },
        { "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<A name=\"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"/>",
          "A", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80" },
        { "<A name=\"Caf\xe9\"/>", "A", "Caf\xc3\xa9" },                       // not UTF-8: Windows-1252
        { std::string ("\xff\xfe<\0A\0 \0n\0a\0m\0e\0=\0\"\0x\0\"\0/\0>\0", 28), "A", "x" }, // UTF-16 LE
        { "<A name=\"&#x263A;\">&lt;text&gt;</A>", "A", "\xe2\x98\xba" },
        { "<!-- DOCTYPE --><A name=\"c\"><![CDATA[<!DOCTYP]]></A>", "A", "c" },  // only a declaration is refused
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tag);
        const auto xml = parseBytes (c.bytes);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), c.tag);
        EXPECT_EQ (xml->getStringAttribute ("name"), juce::String::fromUTF8 (c.name));
    }
}

TEST (SafeXml, StrictUtf8)
{
    struct Case { std::string bytes; bool strict; };
    const Case cases[] = {
        { "plain ascii", true },
        { "\xc3\xa9", true },
        { "\xe2\x82\xac", true },
        { "\xf0\x9f\x98\x80", true },
        { "\xf4\x8f\xbf\xbf", true },       // U+10FFFF
        { "\xc0\x96", false },              // overlong
        { "\xc1\xbf", false },
        { "\xe0\x80\x80", false },
        { "\xf0\x80\x80\x80", false },
        { "\xed\xa0\x80", false },          // surrogate
        { "\xf4\x90\x80\x80", false },      // above U+10FFFF
        { "\xe2\x82", false },              // cut short
        { "\x80", false },
        { "\xff", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SafeXml::isStrictUtf8 (c.bytes.data(), c.bytes.size()), c.strict) << c.bytes;
}

// Files and state blocks cut off mid-write must not pass for shorter documents. JUCE's parser
// returns what it read from a document cut inside the root's start tag, as if it were complete.
TEST (SafeXml, OnlyCompleteDocumentsCount)
{
    struct Case { std::string bytes; bool complete; };
    const Case cases[] = {
        { "<A/>", true },
        { "<A x=\"1\"></A>", true },
        { "<A x=\"1\">\r\n  <B/>\r\n</A>\r\n\r\n", true },
        { "<A><B/></A >", true },
        { "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<A x=\"2\"/>\n", true },
        { "<A x=\"1\"", false },                                  // cut inside the root's start tag
        { "<?xml version=\"1.0\"?>\n<WrenPreset name=\"cut\" category=\"User\"", false },
        { "<A x=\"1\"><B/>", false },                             // root never closed
        { "<A><B></B>", false },
        { "<A><!-- <B/>", false },
        { "<A>text</A", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bytes);
        EXPECT_EQ (SafeXml::parseDocument (c.bytes.data(), c.bytes.size()) != nullptr, c.complete);
    }
}
