// Reading a reference file: every format the match takes reads the same spectrum, and every way
// a file can be wrong ends in one line. The fuzzer's seed corpus passes its entry point.

#define VELA_NO_FUZZER_ENTRY 1
#include "tools/fuzz/AudioFileFuzz.cpp"

#include "tests/analysis/AnalysisTestSignals.h"
#include "tests/plugin/FuzzCorpusReplay.h"

#include <gtest/gtest.h>

namespace
{
// The file is deleted first so every write starts from an empty file. The signal is written as
// mono. The writer is destroyed when the function returns, which finishes the file before the
// caller reads it.
juce::File write (juce::AudioFormat& format, const juce::File& file, const std::vector<float>& x, double rate, int bits, int quality = 0)
{
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (file), rate, 1, bits, {}, quality));
    const float* channels[] = { x.data() };
    writer->writeFromFloatArrays (channels, 1, (int) x.size());
    return file;
}
} // namespace

TEST (AudioFileSpectrum, EveryFormatReadsTheSameSpectrum)
{
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const double rate = 44100.0;
    // The tone lasts 3 s with an amplitude of 0.5.
    const auto tone = AnalysisTestSignals::sine (rate, 440.0, 3.0, 0.5);

    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    const std::pair<juce::AudioFormat*, const char*> formats[] = { { &wav, "a.wav" }, { &aiff, "a.aiff" }, { &flac, "a.flac" }, { &ogg, "a.ogg" } };
    for (const auto& [format, name] : formats)
    {
        SCOPED_TRACE (name);
        // Ogg is written at 16 bits with quality index 8, and the lossless formats at 24 bits.
        const auto file = write (*format, folder.getFile().getChildFile (name), tone, rate, format == &ogg ? 16 : 24, format == &ogg ? 8 : 0);
        AudioFileSpectrum::Result r;
        const auto outcome = AudioFileSpectrum::analyse (file, SemitoneAnalyser::Channel::Mid, r);
        ASSERT_TRUE (outcome.wasOk()) << outcome.getErrorMessage();
        EXPECT_EQ (r.sampleRate, rate);
        EXPECT_NEAR (r.countedSeconds, 3.0, 0.11);
        // A sine of amplitude 0.5 has a mean square of 0.125, so the expected level is
        // 10·log10(0.125) ≈ −9.03 dB. The test expects band 53 to hold the tone's power within 0.5
        // dB.
        EXPECT_NEAR (r.levelsDb[53], 10.0 * std::log10 (0.125), 0.5);
    }
}

TEST (AudioFileSpectrum, BadFilesEndInOneLine)
{
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    juce::WavAudioFormat wav;
    const auto dir = folder.getFile();
    // The .wav name is given to a file that only holds text.
    dir.getChildFile ("text.wav").replaceWithText ("hello");
    write (wav, dir.getChildFile ("short.wav"), AnalysisTestSignals::sine (48000.0, 440.0, 0.5, 0.5), 48000.0, 16);
    // The short file has 0.5 s of tone, and the silent file has 96000 zero samples, which is 2 s
    // at 48 kHz.
    write (wav, dir.getChildFile ("silent.wav"), std::vector<float> (96000, 0.0f), 48000.0, 16);

    const std::pair<const char*, const char*> cases[] = { { "missing.wav", "file not found" },
                                                          { "text.wav", "cannot read audio" },
                                                          { "short.wav", "too little audio" },
                                                          { "silent.wav", "is silent" },
                                                          { "", "folder" } };
    for (const auto& [name, expected] : cases)
    {
        AudioFileSpectrum::Result r;
        const auto outcome = AudioFileSpectrum::analyse (juce::String (name).isEmpty() ? dir : dir.getChildFile (name),
                                                         SemitoneAnalyser::Channel::Mid, r);
        EXPECT_TRUE (outcome.failed()) << name;
        EXPECT_TRUE (outcome.getErrorMessage().contains (expected)) << outcome.getErrorMessage();
        // No message may contain a carriage return or a line feed, so every failure stays on one
        // line.
        EXPECT_FALSE (outcome.getErrorMessage().containsAnyOf ("\r\n"));
    }

    // A metadata chunk claiming more than the file holds (JUCE's reader would allocate and walk it).
    {
        AudioFileSpectrum::Result r;
        // The corpus is found relative to this source file: two levels up from this file, then
        // fuzz/audio.
        const auto corpus = juce::File (__FILE__).getParentDirectory().getParentDirectory().getChildFile ("fuzz/audio");
        const auto outcome = AudioFileSpectrum::analyse (corpus.getChildFile ("regression_wav_huge_sampler_chunk.wav"),
                                                         SemitoneAnalyser::Channel::Mid, r);
        // Both regression files reuse r, and only the error messages are checked.
        EXPECT_TRUE (outcome.getErrorMessage().contains ("is damaged: a 'smpl' chunk claims")) << outcome.getErrorMessage();
        // An AIFF comment chunk after the audio claiming 4 GB (JUCE's reader walked 65535 comments).
        const auto comments = AudioFileSpectrum::analyse (corpus.getChildFile ("regression_aiff_comments_after_the_audio.aiff"),
                                                          SemitoneAnalyser::Channel::Mid, r);
        EXPECT_TRUE (comments.getErrorMessage().contains ("is damaged: a 'COMT' chunk claims")) << comments.getErrorMessage();
    }

    // A header that promises an hour of audio in a few bytes reads what is there, quickly.
    juce::MemoryBlock block;
    dir.getChildFile ("short.wav").loadFileAsData (block);
    auto* bytes = static_cast<uint8_t*> (block.getData());
    // Each occurrence of the "data" tag has its size field overwritten with 0x7ffffff0. The bound
    // i + 8 <= size keeps both the tag and the 4-byte field inside the block.
    for (int i = 0; i + 8 <= (int) block.getSize(); ++i)
        if (std::memcmp (bytes + i, "data", 4) == 0)
        {
            const uint32_t huge = 0x7ffffff0u;
            std::memcpy (bytes + i + 4, &huge, 4);
        }
    // The fuzz entry point is expected to return 0 on the patched bytes.
    EXPECT_EQ (fuzzAudioFile (bytes, block.getSize()), 0);
}

TEST (AudioFileFuzzReplay, SeedCorpusPassesTheEntryPoint)
{
    // Every file in the "audio" seed corpus is passed through fuzzAudioFile.
    replayFuzzCorpus ("audio", fuzzAudioFile);
}
