// The one file writer: whole files or nothing, and the path stays what it was (a link stays a
// link, a device a device, a folder a folder, a file keeps its permissions).

#include "plugin/SafeFileWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
class SafeFileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("vela-writer-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE (folder.createDirectory().wasOk());
    }

    void TearDown() override { folder.deleteRecursively(); }

    static mode_t modeOf (const juce::File& f, bool follow = true)
    {
        struct stat info {};
        const auto path = f.getFullPathName().toRawUTF8();
        return (follow ? ::stat (path, &info) : ::lstat (path, &info)) == 0 ? info.st_mode : 0;
    }

    // Nothing but the named entries: no temporary file left behind.
    void expectOnly (const juce::StringArray& names) const
    {
        juce::StringArray found;
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            found.add (entry.getFileName());
        found.sort (false);
        auto expected = names;
        expected.sort (false);
        EXPECT_EQ (found.joinIntoString ("|"), expected.joinIntoString ("|"));
    }

    juce::File folder;
};
} // namespace

TEST_F (SafeFileWriterTest, RegularFilesAndLinksAreReplacedWholeKeepingWhatThePathIs)
{
    // A new file.
    const auto fresh = folder.getChildFile ("new.txt");
    ASSERT_TRUE (SafeFileWriter::write (fresh, juce::String ("first")).wasOk());
    EXPECT_EQ (fresh.loadFileAsString(), "first");

    // An existing file keeps its permissions.
    const auto kept = folder.getChildFile ("kept.txt");
    ASSERT_TRUE (kept.replaceWithText ("old"));
    ASSERT_EQ (::chmod (kept.getFullPathName().toRawUTF8(), 0640), 0);
    ASSERT_TRUE (SafeFileWriter::write (kept, juce::String ("new")).wasOk());
    EXPECT_EQ (kept.loadFileAsString(), "new");
    EXPECT_EQ (modeOf (kept) & 07777, 0640u);

    // A link is written through: its target changes, the link stays a link.
    const auto link = folder.getChildFile ("link.txt");
    ASSERT_EQ (::symlink ("kept.txt", link.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (SafeFileWriter::write (link, juce::String ("through")).wasOk());
    EXPECT_TRUE (S_ISLNK (modeOf (link, false)));
    EXPECT_EQ (kept.loadFileAsString(), "through");
    EXPECT_EQ (modeOf (kept) & 07777, 0640u);

    expectOnly ({ "new.txt", "kept.txt", "link.txt" });
}

TEST_F (SafeFileWriterTest, DevicesAreWrittenDirectlyAndFailuresSaySo)
{
    // /dev/null takes the bytes and stays a device.
    ASSERT_TRUE (SafeFileWriter::write (juce::File ("/dev/null"), juce::String ("gone")).wasOk());
    EXPECT_TRUE (S_ISCHR (modeOf (juce::File ("/dev/null"))));

    // A full device fails, in one line with the reason.
    const auto full = SafeFileWriter::write (juce::File ("/dev/full"), juce::String ("x"));
    ASSERT_TRUE (full.failed());
    EXPECT_TRUE (full.getErrorMessage().contains ("/dev/full")) << full.getErrorMessage();
    EXPECT_FALSE (full.getErrorMessage().containsAnyOf ("\r\n"));
    EXPECT_TRUE (S_ISCHR (modeOf (juce::File ("/dev/full"))));

    // A folder is refused and left as it was; so is a path into a folder that does not exist.
    const auto sub = folder.getChildFile ("sub");
    ASSERT_TRUE (sub.createDirectory().wasOk());
    const auto refused = SafeFileWriter::write (sub, juce::String ("x"));
    EXPECT_TRUE (refused.failed());
    EXPECT_TRUE (refused.getErrorMessage().contains ("folder")) << refused.getErrorMessage();
    EXPECT_TRUE (sub.isDirectory());
    EXPECT_TRUE (SafeFileWriter::write (folder.getChildFile ("missing/x.txt"), juce::String ("x")).failed());

    expectOnly ({ "sub" });
}

// A write that never completes (a crash, a failed render) leaves the old file whole and no
// temporary file behind.
TEST_F (SafeFileWriterTest, AnUnfinishedWriteLeavesTheOldFile)
{
    const auto target = folder.getChildFile ("render.wav");
    ASSERT_TRUE (target.replaceWithText ("the old render"));
    {
        std::unique_ptr<SafeFileWriter::Transaction> transaction;
        ASSERT_TRUE (SafeFileWriter::Transaction::begin (target, transaction).wasOk());
        juce::String error;
        auto stream = transaction->openStream (error);
        ASSERT_NE (stream, nullptr) << error;
        ASSERT_TRUE (stream->writeText ("half a new ren", false, false, nullptr));
        EXPECT_EQ (target.loadFileAsString(), "the old render");
    }
    EXPECT_EQ (target.loadFileAsString(), "the old render");
    expectOnly ({ "render.wav" });
}
