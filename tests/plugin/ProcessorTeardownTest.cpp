// An LV2 host destroys the plug-in on a thread of its own, while the wrapper's message thread
// goes on running the parameter tree's timer, which writes moved parameters into the tree. The
// destruction must wait for a flush in progress: a tree torn down under it is freed memory in
// use, and a timer restarted by it is a running timer destroyed on the wrong thread.

#include "plugin/LucentWeaverProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
// Stalls the first tree write it hears on the message thread, long enough for a destruction
// that does not wait to be well under way when the write ends.
struct SlowFlush : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
    {
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread() || stalled.exchange (true))
            return;

        inFlush.signal();
        juce::Thread::sleep (200);
        flushEnded = true;
    }

    std::atomic<bool> stalled { false };
    std::atomic<bool> flushEnded { false };
    juce::WaitableEvent inFlush;
};

// A message thread other than the test's, for as long as it lives, like the LV2 wrapper's.
struct WrapperMessageThread
{
    WrapperMessageThread()
    {
        thread = std::thread ([this]
                              {
                                  auto* mm = juce::MessageManager::getInstance();
                                  mm->setCurrentThreadAsMessageThread();
                                  running.signal();
                                  mm->runDispatchLoop();
                              });
        running.wait();
    }

    ~WrapperMessageThread()
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        thread.join();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    juce::WaitableEvent running;
    std::thread thread;
};
} // namespace

TEST (ProcessorTeardown, DestroyedOnTheHostsThreadItWaitsForAFlushInProgress)
{
    SlowFlush listener;
    {
        WrapperMessageThread messageThread;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
        auto processor = std::make_unique<LucentWeaverProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        ASSERT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_LV2);
        processor->apvts.state.addListener (&listener);

        auto* gain = processor->apvts.getParameter (LucentWeaverProcessor::getBandParamID (40));
        gain->setValueNotifyingHost (0.8f);

        ASSERT_TRUE (listener.inFlush.wait (5000)) << "the tree was never flushed";
        processor.reset();
        EXPECT_TRUE (listener.flushEnded) << "destroyed while the message thread was writing its tree";
    }
}
