/*
 * Writes files whole through a transaction. begin() follows symbolic links to the real
 * destination, refuses folders, and picks either the device itself or a fresh temporary file
 * beside it. openStream() wraps a raw descriptor in a Stream, and commit() syncs the temporary
 * file and renames it over the destination. Stream keeps its own position and keeps its first
 * failure, after which every write fails at once.
 */
#include "plugin/SafeFileWriter.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFileWriter
{
namespace
{
// Reads errno when called, so it must run before any other call can change errno.
juce::String reason() { return juce::String (std::strerror (errno)); }

// The file a path ends at after following symbolic links (a dangling link ends at the path it
// names); the path itself when it is not a link.
bool followLinks (const juce::File& path, juce::File& result, juce::String& error)
{
    auto current = path;
    // Forty hops bound the walk, so a loop of links such as a -> b -> a ends with an error instead
    // of spinning.
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat info {};
        // A path lstat cannot read also ends the walk, which is how a dangling link resolves to
        // the missing file it names.
        if (::lstat (current.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISLNK (info.st_mode))
        {
            result = current;
            return true;
        }

        char buffer[PATH_MAX];
        // readlink does not terminate its text, so one byte is kept free for the zero written
        // below.
        const auto length = ::readlink (current.getFullPathName().toRawUTF8(), buffer, sizeof (buffer) - 1);
        if (length < 0)
        {
            error = "cannot follow the link " + current.getFullPathName() + ": " + reason();
            return false;
        }
        buffer[length] = 0;
        const auto linked = juce::String::fromUTF8 (buffer, (int) length);
        // A relative link target is taken from the link's own folder, not from the working
        // directory.
        current = juce::File::isAbsolutePath (linked) ? juce::File (linked) : current.getParentDirectory().getChildFile (linked);
    }

    error = "too many symbolic links: " + path.getFullPathName();
    return false;
}

// A new file beside `destination`, made here (so nothing else can have it), with the usual
// permissions the user's umask gives.
bool makeTemporary (const juce::File& destination, juce::File& temporary, juce::String& error)
{
    juce::Random random;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto candidate = destination.getSiblingFile ("." + destination.getFileName() + ".tmp-"
                                                           + juce::String::toHexString (random.nextInt64()));
        // O_EXCL makes the open fail when the name already exists, so the file cannot be one made
        // elsewhere; 0666 is narrowed by the umask.
        const int fd = ::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            ::close (fd);
            temporary = candidate;
            return true;
        }
        // Only a name collision is retried with a new random suffix; any other failure, such as a
        // folder that cannot be written, ends at once.
        if (errno != EEXIST)
        {
            error = "cannot write in " + destination.getParentDirectory().getFullPathName() + ": " + reason();
            return false;
        }
    }

    error = "cannot make a temporary file beside " + destination.getFullPathName();
    return false;
}

bool flushToDisk (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync (fd) == 0;
    ::close (fd);
    return ok;
}
} // namespace

Stream::~Stream()
{
    if (fd >= 0)
        ::close (fd);
}

bool Stream::write (const void* data, size_t numBytes)
{
    if (status.failed())
        return false;

    auto* bytes = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto done = ::write (fd, bytes, numBytes);

        if (done < 0 && errno == EINTR)
            continue;

        // A write of zero bytes would loop forever, so it counts as a failure too, kept in status
        // for every later write.
        if (done <= 0)
        {
            status = juce::Result::fail (done < 0 ? reason() : juce::String ("nothing could be written"));
            return false;
        }

        bytes += done;
        numBytes -= (size_t) done;
        position += done;
    }

    return true;
}

bool Stream::setPosition (juce::int64 newPosition)
{
    // Seeking to the current position succeeds without lseek, so a pipe, which cannot seek, still
    // accepts it.
    if (newPosition == position)
        return true;

    if (status.failed() || ::lseek (fd, (off_t) newPosition, SEEK_SET) != (off_t) newPosition)
        return false;

    position = newPosition;
    return true;
}

juce::Result Transaction::begin (const juce::File& path, std::unique_ptr<Transaction>& transaction)
{
    juce::String error;
    std::unique_ptr<Transaction> t (new Transaction());
    t->target = path;

    if (! followLinks (path, t->destination, error))
        return juce::Result::fail (error);

    struct stat info {};
    // Checked on the resolved destination, so a link to a folder is refused as a folder.
    const bool exists = ::stat (t->destination.getFullPathName().toRawUTF8(), &info) == 0;

    if (exists && S_ISDIR (info.st_mode))
        return juce::Result::fail ("is a folder, not a file: " + path.getFullPathName());

    if (exists && ! S_ISREG (info.st_mode))
    {
        // A device, FIFO or socket: written as it is, never replaced.
        t->direct = true;
        t->writeTo = t->destination;
    }
    else
    {
        if (! t->destination.getParentDirectory().isDirectory())
            return juce::Result::fail ("folder does not exist: " + t->destination.getParentDirectory().getFullPathName());
        if (! makeTemporary (t->destination, t->writeTo, error))
            return juce::Result::fail (error);
        // An existing file keeps its permissions.
        if (exists)
            ::chmod (t->writeTo.getFullPathName().toRawUTF8(), info.st_mode & 07777);
    }

    transaction = std::move (t);
    return juce::Result::ok();
}

Transaction::~Transaction()
{
    // A device was never copied, so there is nothing to remove; a committed temporary file has
    // already been renamed into place.
    if (! direct && ! committed)
        writeTo.deleteFile();
}

std::unique_ptr<Stream> Transaction::openStream (juce::String& error) const
{
    // A device is written as it is; the temporary file is ours and starts empty.
    const int flags = O_WRONLY | O_CLOEXEC | (direct ? 0 : O_TRUNC);
    int fd = -1;

    // The open is retried while a signal interrupts it, which can happen on a FIFO that blocks
    // until a reader appears.
    do
        fd = ::open (writeTo.getFullPathName().toRawUTF8(), flags);
    while (fd < 0 && errno == EINTR);

    if (fd < 0)
    {
        error = "cannot write " + target.getFullPathName() + ": " + reason();
        return nullptr;
    }

    return std::make_unique<Stream> (fd);
}

juce::Result Transaction::commit()
{
    if (committed)
        return juce::Result::ok();
    if (direct)
    {
        committed = true;
        return juce::Result::ok();
    }

    // The data reaches the disk before the rename, so a crash cannot leave the destination naming
    // a file whose contents were never written.
    if (! flushToDisk (writeTo))
        return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + reason());
    // Within one folder, rename replaces the destination in a single step, which is why the
    // temporary file is made beside it.
    if (::rename (writeTo.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) != 0)
        return juce::Result::fail ("cannot replace " + target.getFullPathName() + ": " + reason());

    committed = true;
    return juce::Result::ok();
}

juce::Result write (const juce::File& target, const void* data, size_t size)
{
    std::unique_ptr<Transaction> transaction;
    if (auto r = Transaction::begin (target, transaction); r.failed())
        return r;

    {
        juce::String error;
        const auto stream = transaction->openStream (error);
        if (stream == nullptr)
            return juce::Result::fail (error);
        if (! stream->write (data, size))
            return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + stream->getStatus().getErrorMessage());
    }

    // Every early return above leaves the transaction uncommitted, so its destructor deletes the
    // temporary file and the old file stays as it was.
    return transaction->commit();
}

juce::Result write (const juce::File& target, const juce::MemoryBlock& data)
{
    return write (target, data.getData(), data.getSize());
}

juce::Result write (const juce::File& target, const juce::String& text)
{
    return write (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace SafeFileWriter
