/*
 * Keeps the tutorial marker as a file whose existence is all that is checked. write() creates the
 * parent folder, writes the text to a hidden temporary file beside the target, then moves that
 * file over the target.
 */
#include "editor/guidance/TutorialMarker.h"

namespace TutorialMarker
{
juce::File defaultConfigFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File fileIn (const juce::File& configFolder)
{
    return configFolder.getChildFile ("wreneq").getChildFile ("tutorial.seen");
}

bool isSeen (const juce::File& configFolder)
{
    return fileIn (configFolder).existsAsFile();
}

bool write (const juce::File& configFolder)
{
    const auto target = fileIn (configFolder);

    // A folder that already exists counts as success here.
    if (! target.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temp.getFile());

        if (! out.openedOk())
            return false;

        if (! out.writeText ("seen", false, false, nullptr))
            return false;

        // Flushed before the status check, so a failed write shows up as a failed status.
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // The temporary file is left for juce::TemporaryFile to remove whenever any step above returns
    // early.
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace TutorialMarker
