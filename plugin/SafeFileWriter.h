#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The one way the plug-in and its tools write a file: whole or not at all, and never harming
// what the path names.
//   - a regular file, or a path that does not exist yet: written to a temporary file beside it
//     and renamed over it only when complete, keeping an old file's permissions;
//   - a symbolic link: written through to the file it points at, the same way (the link stays);
//   - a device, FIFO or socket (/dev/null, a pipe): written directly, and it stays what it is;
//   - a folder: refused.
// A failed write (a full disk, /dev/full, a folder that cannot be written) leaves the old file
// as it was and says why in one line.
namespace SafeFileWriter
{
// Bytes into an open file descriptor as they come: no buffering, no sync (a regular file is
// synced on commit), seeking only where the file allows it (a pipe does not). Closes it when done.
class Stream final : public juce::OutputStream
{
public:
    explicit Stream (int fileDescriptor) noexcept : fd (fileDescriptor) {}
    ~Stream() override;

    Stream (const Stream&) = delete;
    Stream& operator= (const Stream&) = delete;

    bool write (const void* data, size_t numBytes) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;
    void flush() override {}

    // The first failure, if any (a full disk, /dev/full), as one line.
    const juce::Result& getStatus() const noexcept { return status; }

private:
    int fd;
    juce::int64 position = 0;
    juce::Result status = juce::Result::ok();
};

// A write under way: the file to write into, then commit() or nothing (the destructor throws a
// temporary file away).
class Transaction
{
public:
    // Fails with a one-line reason for a folder, a missing parent folder, or a temporary file
    // that cannot be made.
    static juce::Result begin (const juce::File& target, std::unique_ptr<Transaction>& transaction);
    ~Transaction();

    Transaction (const Transaction&) = delete;
    Transaction& operator= (const Transaction&) = delete;

    // Where to write: the temporary file, or the device itself; null (with the reason in
    // `error`) when it cannot be opened. A regular file's stream starts empty.
    std::unique_ptr<Stream> openStream (juce::String& error) const;
    // The path the caller named, for messages.
    const juce::File& getTarget() const noexcept { return target; }

    // Moves the written file into place (for a device, nothing to do).
    juce::Result commit();

private:
    Transaction() = default;

    juce::File target;        // as named
    juce::File destination;   // where it ends up: the link's target, or the target itself
    juce::File writeTo;       // the temporary file, or the device
    bool direct = false;
    bool committed = false;
};

// Writes a whole block of bytes.
juce::Result write (const juce::File& target, const void* data, size_t size);
juce::Result write (const juce::File& target, const juce::MemoryBlock& data);
juce::Result write (const juce::File& target, const juce::String& text);
} // namespace SafeFileWriter
