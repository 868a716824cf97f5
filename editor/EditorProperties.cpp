/*
 * Reads the editor's stored UI properties off the state tree, turning any malformed value into its
 * default, and writes them back. Every reader goes through parseNumber, which takes numbers and
 * bools directly and text through ParameterText::number.
 */
#include "editor/EditorProperties.h"

#include "editor/graph/GraphGeometry.h"
#include "plugin/ParameterText.h"

#include <cmath>

namespace EditorProperties
{
namespace
{
// A non-finite number fails, and so does text that does not parse, which leaves out at 0.
bool parseNumber (const juce::var& v, double& out)
{
    if (v.isDouble() || v.isInt() || v.isInt64() || v.isBool())
    {
        out = (double) v;
        return std::isfinite (out);
    }

    if (! v.isString())
        return false;

    const auto number = ParameterText::number (v.toString());
    out = number.value_or (0.0);
    return number.has_value();
}
} // namespace

bool readBool (const juce::ValueTree& root, const juce::Identifier& id, bool fallback)
{
    const auto* v = root.getPropertyPointer (id);

    if (v == nullptr)
        return fallback;

    if (v->isBool())
        return (bool) *v;

    if (v->isString())
    {
        const auto text = v->toString().trim();

        if (text.equalsIgnoreCase ("true"))
            return true;

        if (text.equalsIgnoreCase ("false"))
            return false;
    }

    double number = 0.0;

    // A number is accepted only when it is exactly 0 or 1, so 2 or 0.5 gives the fallback.
    if (parseNumber (*v, number) && (number == 0.0 || number == 1.0))
        return number == 1.0;

    return fallback;
}

float clampScale (float scale) noexcept
{
    return juce::jlimit (kMinScale, kMaxScale, scale);
}

float readGuiScale (const juce::ValueTree& root)
{
    double number = 0.0;

    // A readable number is clamped, so a stored 3 gives 2.5 and 0.1 gives 0.5.
    if (const auto* v = root.getPropertyPointer (StateProperties::guiScale); v != nullptr && parseNumber (*v, number))
        return clampScale ((float) number);

    return 1.0f;
}

float readGraphRange (const juce::ValueTree& root)
{
    double number = 0.0;

    if (const auto* v = root.getPropertyPointer (StateProperties::graphRange); v != nullptr && parseNumber (*v, number))
        return GraphGeometry::validRange (number);

    return GraphGeometry::kRangeDb;
}

void write (juce::ValueTree root, const juce::Identifier& id, const juce::var& value)
{
    // No undo manager is passed, so JUCE records no undoable action for this write.
    root.setProperty (id, value, nullptr);
}
} // namespace EditorProperties
