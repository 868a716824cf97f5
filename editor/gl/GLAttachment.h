#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <functional>
#include <memory>

// How the editor paints: through OpenGL when the machine has it, else JUCE's software renderer.
// A software rasteriser behind OpenGL (Mesa's llvmpipe) paints far slower than the software
// renderer, so once the driver names itself the editor leaves OpenGL for it. Environment:
// WRENEQ_NO_GL (set at all) paints in software from the start, WRENEQ_GL keeps OpenGL whatever
// the driver, WREN_GL_VSYNC=1 keeps vertical sync on. Message thread only.
class GLAttachment
{
public:
    // `leftForSoftware`: OpenGL was let go (the cached images were drawn for its densities).
    GLAttachment (juce::Component& editor, std::function<void()> leftForSoftware);
    ~GLAttachment();

    void attach();
    void detach();
    // Once per attachment, on the first frame with a context: the driver check and vertical sync.
    void setUpOnce();
    // The window was attached again: the set-up runs again.
    void reattached() noexcept { setUpDone = false; }

    bool isAttached() const noexcept { return attached; }
    // The driver's name, when OpenGL was left for it.
    const juce::String& softwareRasteriser() const noexcept { return rasteriser; }

private:
    void paintInSoftware (const juce::String& renderer);

    juce::Component& editor;
    std::function<void()> leftForSoftware;
    std::unique_ptr<juce::OpenGLContext> context;
    juce::String rasteriser;
    bool attached = false;
    bool setUpDone = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GLAttachment)
};
