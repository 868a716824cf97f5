#include "plugin/SafeXml.h"

#include <cstring>
#include <limits>
#include <strings.h>

namespace SafeXml
{
namespace
{
constexpr juce::uint32 kXmlInBinaryMagic = 0x21324356; // "VC2!", as JUCE writes it

bool endsWithRootEnd (const juce::String& text, const juce::XmlElement& root)
{
    const auto end = text.trimEnd();
    if (root.getNumChildElements() == 0 && end.endsWith ("/>"))
        return true;
    // "</Root>" or "</Root  >": the parser takes white space before the closing '>'.
    return end.endsWithChar ('>') && end.dropLastCharacters (1).trimEnd().endsWith ("</" + root.getTagName());
}

// String::contains for an ASCII needle, on the UTF-8 bytes: a byte search finds exactly what a
// character search does, in a fraction of the time (these scans dominated loading a state).
bool containsAscii (const juce::String& text, const char* needle)
{
    return std::strstr (text.toRawUTF8(), needle) != nullptr;
}

// As containsIgnoreCase ("<!DOCTYPE"), comparing case-blind only where "<!" starts.
// JUCE's parser takes a run of these as an element's or an attribute's name.
bool isNameChar (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

juce::String::CharPointerType skipSpace (juce::String::CharPointerType p) noexcept
{
    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    return p;
}

juce::String::CharPointerType skipPast (juce::String::CharPointerType p, const char* end) noexcept
{
    const auto found = p.indexOf (juce::CharPointer_ASCII (end));
    if (found < 0)
        return p.findTerminatingNull();
    return p + found + (int) std::strlen (end);
}

// Every element and attribute name the parser would read is a valid XML name. JUCE's parser
// reads names that start with a digit, a dot or a dash, and its element then asserts on them:
// such a document is not one of ours.
bool namesAreValid (const juce::String& text)
{
    const auto validToken = [] (juce::String::CharPointerType start, juce::String::CharPointerType end)
    {
        return juce::XmlElement::isValidXmlName (juce::String (start, end));
    };

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;
        if (p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0) { p = skipPast (p, "-->"); continue; }
        if (p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0) { p = skipPast (p, "]]>"); continue; }
        if (*p == '!' || *p == '?' || *p == '/') { p = skipPast (p, ">"); continue; }

        // The element's name, then its attributes up to the tag's end.
        p = skipSpace (p);
        auto end = p;
        while (! end.isEmpty() && isNameChar (*end))
            ++end;
        if (end != p && ! validToken (p, end))
            return false;

        for (p = end;;)
        {
            p = skipSpace (p);
            if (p.isEmpty() || *p == '>' || *p == '/' || ! isNameChar (*p))
                break;
            end = p;
            while (! end.isEmpty() && isNameChar (*end))
                ++end;
            if (! validToken (p, end))
                return false;
            p = skipSpace (end);
            if (*p != '=')
                break;
            p = skipSpace (p + 1);
            const auto quote = *p;
            if (quote != '"' && quote != '\'')
                break;
            ++p;
            while (! p.isEmpty() && *p != quote)
                ++p;
            if (! p.isEmpty())
                ++p;
        }
    }

    return true;
}

bool hasDoctype (const juce::String& text)
{
    for (auto* p = std::strstr (text.toRawUTF8(), "<!"); p != nullptr; p = std::strstr (p + 2, "<!"))
        if (strncasecmp (p + 2, "DOCTYPE", 7) == 0)
            return true;
    return false;
}
} // namespace

bool isStrictUtf8 (const void* data, size_t size) noexcept
{
    const auto* s = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < size;)
    {
        const unsigned char c = s[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }

        int extra = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte
        if (c >= 0xc2 && c <= 0xdf) extra = 1;
        else if (c == 0xe0) { extra = 2; low = 0xa0; }
        else if (c >= 0xe1 && c <= 0xec) extra = 2;
        else if (c == 0xed) { extra = 2; high = 0x9f; }
        else if (c >= 0xee && c <= 0xef) extra = 2;
        else if (c == 0xf0) { extra = 3; low = 0x90; }
        else if (c >= 0xf1 && c <= 0xf3) extra = 3;
        else if (c == 0xf4) { extra = 3; high = 0x8f; }
        else return false;

        if (i + (size_t) extra >= size || s[i + 1] < low || s[i + 1] > high)
            return false;
        for (size_t k = 2; k <= (size_t) extra; ++k)
            if ((s[i + k] & 0xc0) != 0x80)
                return false;
        i += (size_t) extra + 1;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text)
{
    // No processing instruction after the XML declaration.
    auto body = text.trimStart();
    if (body.startsWith ("<?xml"))
        body = body.fromFirstOccurrenceOf ("?>", false, false);
    if (containsAscii (body, "<?"))
        return nullptr;

    if (hasDoctype (text))
        return nullptr;

    // An unknown entity comes back as its own name, and a name that starts with '<' is parsed
    // again as markup, apart from the text and its trailing line break ("<a>&<b>&#x;").
    if (containsAscii (text, "&<"))
        return nullptr;

    if (! namesAreValid (text))
        return nullptr;

    // A trailing line break, which XML ignores after the root element, gives an unterminated
    // character reference at the very end something to step over.
    return juce::parseXML (text + "\n");
}

namespace
{
// Bytes to text as JUCE decodes a text file, refusing what JUCE would mishandle.
bool decode (const void* data, size_t size, juce::String& text)
{
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return false;

    auto* bytes = static_cast<const char*> (data);
    while (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        size -= 3;
    }
    if (size == 0)
        return false;

    // Text that JUCE takes as UTF-8 must be strict UTF-8; text JUCE finds invalid it reads as
    // Windows-1252, which is safe.
    const bool utf16 = size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                                     || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes));
    if (! utf16 && juce::CharPointer_UTF8::isValidString (bytes, (int) size) && ! isStrictUtf8 (bytes, size))
        return false;

    text = juce::String::createStringFromData (bytes, (int) size);
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size)
{
    juce::String text;
    return decode (data, size, text) ? parseText (text) : nullptr;
}

std::unique_ptr<juce::XmlElement> parseDocumentText (const juce::String& text)
{
    auto xml = parseText (text);
    return xml != nullptr && endsWithRootEnd (text, *xml) ? std::move (xml) : nullptr;
}

std::unique_ptr<juce::XmlElement> parseDocument (const void* data, size_t size)
{
    juce::String text;
    return decode (data, size, text) ? parseDocumentText (text) : nullptr;
}

bool hasXmlInBinaryMagic (const void* data, size_t size) noexcept
{
    return data != nullptr && size >= 4 && juce::ByteOrder::littleEndianInt (data) == kXmlInBinaryMagic;
}

std::unique_ptr<juce::XmlElement> parseXmlInBinary (const void* data, size_t size)
{
    if (size <= 8 || ! hasXmlInBinaryMagic (data, size))
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    const juce::uint32 stored = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (stored < 1)
        return nullptr;
    const auto length = (size_t) juce::jmin ((juce::uint64) stored, (juce::uint64) (size - 8));
    if (length > (size_t) std::numeric_limits<int>::max() || ! isStrictUtf8 (bytes + 8, length))
        return nullptr;

    return parseDocumentText (juce::String::fromUTF8 (bytes + 8, (int) length));
}
} // namespace SafeXml
