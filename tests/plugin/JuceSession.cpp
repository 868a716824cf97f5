// The plug-in's code runs inside a JUCE session in every host: its parameter tree starts a timer
// and posts asynchronous updates, which need the message manager. One session for the whole test
// binary, as a host holds one.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct JuceSession : ::testing::Environment
{
    void SetUp() override { session = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { session.reset(); }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> session;
};

[[maybe_unused]] auto* const session = ::testing::AddGlobalTestEnvironment (new JuceSession);
} // namespace
