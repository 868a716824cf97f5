#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// XML parsing for data from outside (preset files, host state blocks) that keeps JUCE 7's
// parser and String clear of the inputs they mishandle. Each of these, found by fuzzing,
// would otherwise hang or corrupt memory:
//   - a processing instruction followed by text inside an element (<a><?p?>b</a>): the
//     parser never returns;
//   - text ending in a hexadecimal character reference (<a>&#x), also inside an unknown
//     entity name that it parses again as markup (<a>&<b>&#x;): it reads past the text;
//   - data that is only a UTF-8 byte-order mark: decoding reads past the data;
//   - overlong or surrogate UTF-8 forms: a later String copy writes past its buffer.
//   - an element or attribute name that is not a valid XML name (one starting with a digit):
//     the parser keeps it and the element asserts.
// Such input gives null, as unparsable XML does. A document type declaration is refused too
// (JUCE expands its entities and can read files through them).
namespace SafeXml
{
// Bytes decoded as JUCE decodes a text file (UTF-16 after its byte-order mark, else UTF-8,
// else Windows-1252), then parsed.
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size);

// Already decoded text.
std::unique_ptr<juce::XmlElement> parseText (const juce::String& text);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isStrictUtf8 (const void* data, size_t size) noexcept;

// As parse() and parseText(), but only a complete document counts: the text must end with the
// root element's end ("</Root>", or "/>" for a root without children). JUCE's parser returns
// what it read from a document cut short inside the root's start tag, which would pass for a
// valid empty document; files and state blocks cut off mid-write must be refused instead.
std::unique_ptr<juce::XmlElement> parseDocument (const void* data, size_t size);
std::unique_ptr<juce::XmlElement> parseDocumentText (const juce::String& text);

// JUCE's XML-in-binary wrapper (AudioProcessor::copyXmlToBinary): the magic, a little-endian
// length, UTF-8 text and a zero byte. The document must be strict UTF-8 and complete; a length
// past the end of the data is cut to the data. Null for anything else.
bool hasXmlInBinaryMagic (const void* data, size_t size) noexcept;
std::unique_ptr<juce::XmlElement> parseXmlInBinary (const void* data, size_t size);
} // namespace SafeXml
