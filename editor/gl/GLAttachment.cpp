#include "editor/gl/GLAttachment.h"

#include "editor/gl/GLDriver.h"
#include "editor/gl/SwapInterval.h"

#include <cstdlib>
#include <cstring>

GLAttachment::GLAttachment (juce::Component& e, std::function<void()> left) : editor (e), leftForSoftware (std::move (left)) {}

GLAttachment::~GLAttachment()
{
    detach();
}

void GLAttachment::attach()
{
    // Set at all, even empty, means software painting (drivers that misbehave, remote displays).
    if (std::getenv ("WRENEQ_NO_GL") != nullptr)
        return;

    context = std::make_unique<juce::OpenGLContext>();
    context->setContinuousRepainting (false);
    context->attachTo (editor);
    attached = true;
}

void GLAttachment::detach()
{
    if (context != nullptr)
        context->detach();
}

void GLAttachment::paintInSoftware (const juce::String& renderer)
{
    JUCE_ASSERT_MESSAGE_THREAD
    rasteriser = renderer;

    if (context != nullptr)
        context->detach();

    context.reset();
    attached = false;
    if (leftForSoftware)
        leftForSoftware();
    editor.repaint();
}

void GLAttachment::setUpOnce()
{
    if (context == nullptr || ! context->isAttached() || setUpDone)
        return;

    setUpDone = true;

    // Only the driver knows whether it is a software rasteriser, once its context exists (and
    // the work posted here runs once it does). WRENEQ_GL keeps OpenGL whatever the driver.
    if (std::getenv ("WRENEQ_GL") == nullptr)
        context->executeOnGLThread ([safe = juce::WeakReference<GLAttachment> (this)] (juce::OpenGLContext&)
        {
            const auto* text = reinterpret_cast<const char*> (juce::gl::glGetString (juce::gl::GL_RENDERER));
            const juce::String renderer (text != nullptr ? text : "");

            if (GLDriver::isSoftwareRasteriser (renderer))
                juce::MessageManager::callAsync ([safe, renderer]
                {
                    if (auto* self = safe.get())
                        self->paintInSoftware (renderer);
                });
        }, false);

    const auto* keep = std::getenv ("WREN_GL_VSYNC");

    if (keep == nullptr || std::strcmp (keep, "1") != 0)
        // Posted, never waited for: the GL thread paints while holding the message-thread lock.
        context->executeOnGLThread ([] (juce::OpenGLContext&) { SwapInterval::switchOffForCurrentContext(); }, false);

    context->triggerRepaint();
}
