#include "Vst3FrameHost.h"

#include "XWindowCapture.h"

#include <juce_core/juce_core.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <dlfcn.h>
#include <poll.h>

#include <cstring>

// Xlib's macros (None, Bool, Status...) come last and stay inside this file.
#include <X11/Xlib.h>

using namespace Steinberg;

namespace
{
using ModuleEntryFunction = bool (*) (void*);
using ModuleExitFunction = bool (*)();
using GetFactoryFunction = IPluginFactory* (PLUGIN_API*) ();

bool sameSize (const ViewRect& a, const ViewRect& b)
{
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
}

juce::Rectangle<int> sizeOf (const ViewRect& rect)
{
    return { rect.getWidth(), rect.getHeight() };
}

/** Hands out an interface of an object the host owns: its lifetime is the host's, not COM's. */
tresult found (void* interface, void** object)
{
    *object = interface;
    return kResultOk;
}

/** What the plug-in learns about its host: a name. */
class HostApplication final : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const juce::String hostName ("Quorvane frame test host");
        hostName.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (name), (int) sizeof (Vst::String128));
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual (iid, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            return found (static_cast<Vst::IHostApplication*> (this), object);

        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

template <typename Interface>
IPtr<Interface> queryFrom (FUnknown* object)
{
    Interface* result = nullptr;

    if (object != nullptr)
        object->queryInterface (Interface::iid, reinterpret_cast<void**> (&result));

    return owned (result);
}
} // namespace

//==============================================================================
struct Vst3FrameHost::Impl final : public IPlugFrame,
                                   public Linux::IRunLoop
{
    ~Impl()
    {
        closeView();
        releasePlugin();
        closeWindow();
    }

    //==============================================================================
    bool loadPlugin (const juce::File& bundle, juce::String& error)
    {
        const auto library = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
        module = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

        if (module == nullptr)
            return fail (error, "cannot load " + library.getFullPathName() + ": " + juce::String (dlerror()));

        auto moduleEntry = reinterpret_cast<ModuleEntryFunction> (dlsym (module, "ModuleEntry"));
        moduleExit = reinterpret_cast<ModuleExitFunction> (dlsym (module, "ModuleExit"));
        auto getFactory = reinterpret_cast<GetFactoryFunction> (dlsym (module, "GetPluginFactory"));

        if (moduleEntry == nullptr || moduleExit == nullptr || getFactory == nullptr)
            return fail (error, "the module lacks ModuleEntry, ModuleExit or GetPluginFactory");

        if (! moduleEntry (module))
            return fail (error, "ModuleEntry failed");

        entered = true;
        factory = owned (getFactory());

        if (factory == nullptr)
            return fail (error, "GetPluginFactory returned nothing");

        return createComponentAndController (error);
    }

    bool createComponentAndController (juce::String& error)
    {
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info;

            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                Vst::IComponent* created = nullptr;
                factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&created));
                component = owned (created);
                break;
            }
        }

        if (component == nullptr || component->initialize (&hostApplication) != kResultOk)
            return fail (error, "no audio effect component could be created and initialised");

        TUID controllerClass;
        Vst::IEditController* created = nullptr;

        if (component->getControllerClassId (controllerClass) == kResultOk)
            factory->createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&created));

        controller = owned (created);

        if (controller == nullptr || controller->initialize (&hostApplication) != kResultOk)
            return fail (error, "the edit controller could not be created and initialised");

        componentConnection = queryFrom<Vst::IConnectionPoint> (component);
        controllerConnection = queryFrom<Vst::IConnectionPoint> (controller);

        if (componentConnection == nullptr || controllerConnection == nullptr)
            return fail (error, "component and controller cannot be connected");

        componentConnection->connect (controllerConnection);
        controllerConnection->connect (componentConnection);
        return true;
    }

    bool openView (juce::Colour backdrop, juce::String& error)
    {
        view = owned (controller->createView (Vst::ViewType::kEditor));

        if (view == nullptr || view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
            return fail (error, "the controller has no view for an X11 window");

        view->setFrame (this);
        ViewRect size;

        if (view->getSize (&size) != kResultTrue)
            return fail (error, "the view reports no size");

        if (! openWindow (sizeOf (size), backdrop, error))
            return false;

        if (view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID) != kResultTrue)
            return fail (error, "the view refused to attach to the window");

        attached = true;
        return true;
    }

    bool openWindow (juce::Rectangle<int> size, juce::Colour backdrop, juce::String& error)
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return fail (error, "no X display");

        const auto screen = DefaultScreen (display);
        window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0,
                                      (unsigned int) size.getWidth(), (unsigned int) size.getHeight(), 0,
                                      BlackPixel (display, screen), pixelFor (backdrop, screen));
        XSelectInput (display, window, StructureNotifyMask);
        XSync (display, False); // the capture's own connection must find the window

        // Before the window first shows, so everything drawn in it lands in the off-screen copy.
        capturer = std::make_unique<XWindowCapture> ((unsigned long) window);

        XMapWindow (display, window);
        return waitUntilMapped() || fail (error, "the window never showed");
    }

    unsigned long pixelFor (juce::Colour colour, int screen) const
    {
        XColor exact {};
        exact.red = (unsigned short) (colour.getRed() * 257);
        exact.green = (unsigned short) (colour.getGreen() * 257);
        exact.blue = (unsigned short) (colour.getBlue() * 257);
        exact.flags = DoRed | DoGreen | DoBlue;
        XAllocColor (display, DefaultColormap (display, screen), &exact);
        return exact.pixel;
    }

    bool waitUntilMapped()
    {
        XFlush (display);

        for (int attempt = 0; attempt < 200; ++attempt)
        {
            XEvent event;

            if (XCheckTypedWindowEvent (display, window, MapNotify, &event))
                return true;

            juce::Thread::sleep (10);
        }

        return false;
    }

    void closeView()
    {
        if (view == nullptr)
            return;

        if (attached)
            view->removed();

        view->setFrame (nullptr);
        view = nullptr;
        attached = false;
    }

    void releasePlugin()
    {
        if (componentConnection != nullptr && controllerConnection != nullptr)
        {
            componentConnection->disconnect (controllerConnection);
            controllerConnection->disconnect (componentConnection);
        }

        componentConnection = nullptr;
        controllerConnection = nullptr;

        if (controller != nullptr)
            controller->terminate();

        if (component != nullptr)
            component->terminate();

        controller = nullptr;
        component = nullptr;
        factory = nullptr;

        for (auto& entry : eventHandlers)
            entry.handler->release();

        for (auto& timer : timers)
            timer.handler->release();

        eventHandlers.clear();
        timers.clear();

        // The library stays loaded: JUCE's module leaves threads and statics behind it.
        if (entered)
            moduleExit();
    }

    void closeWindow()
    {
        capturer.reset();

        if (display == nullptr)
            return;

        if (window != 0)
            XDestroyWindow (display, window);

        XCloseDisplay (display);
    }

    static bool fail (juce::String& error, const juce::String& message)
    {
        error = message;
        return false;
    }

    //==============================================================================
    void resizeWindow (int width, int height)
    {
        XResizeWindow (display, window, (unsigned int) width, (unsigned int) height);
        XSync (display, False);
    }

    void runFor (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

        for (auto now = juce::Time::getMillisecondCounterHiRes(); now < end; now = juce::Time::getMillisecondCounterHiRes())
        {
            // A handler may register or unregister others while it runs: work on a copy.
            const auto registered = eventHandlers;
            std::vector<pollfd> descriptors;

            for (auto& entry : registered)
                descriptors.push_back ({ entry.fd, POLLIN, 0 });

            poll (descriptors.data(), (nfds_t) descriptors.size(), (int) juce::jlimit (0.0, 10.0, end - now));

            for (size_t i = 0; i < descriptors.size(); ++i)
                if ((descriptors[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && isRegistered (registered[i]))
                    registered[i].handler->onFDIsSet (registered[i].fd);

            runDueTimers();
            discardOwnEvents();
        }
    }

    void runDueTimers()
    {
        const auto now = juce::Time::getMillisecondCounter();
        const auto due = timers;

        for (auto& timer : due)
            if (now >= timer.next && isRegistered (timer))
            {
                timer.handler->onTimer();

                for (auto& registered : timers)
                    if (registered.handler == timer.handler)
                        registered.next = now + registered.interval;
            }
    }

    void discardOwnEvents()
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }
    }

    //==============================================================================
    struct EventHandlerEntry
    {
        Linux::IEventHandler* handler;
        int fd;
    };

    struct TimerEntry
    {
        Linux::ITimerHandler* handler;
        juce::uint32 interval;
        juce::uint32 next;
    };

    bool isRegistered (const EventHandlerEntry& entry) const
    {
        for (auto& registered : eventHandlers)
            if (registered.handler == entry.handler && registered.fd == entry.fd)
                return true;

        return false;
    }

    bool isRegistered (const TimerEntry& timer) const
    {
        for (auto& registered : timers)
            if (registered.handler == timer.handler)
                return true;

        return false;
    }

    //==============================================================================
    // IPlugFrame: the resize sequence of iplugview.h, as the SDK's EditorHost follows it.
    tresult PLUGIN_API resizeView (IPlugView* requestingView, ViewRect* newSize) override
    {
        if (requestingView == nullptr || newSize == nullptr || requestingView != view.get())
            return kInvalidArgument;

        requestedSizes.push_back (sizeOf (*newSize));

        if (resizing)
            return kResultFalse;

        ViewRect current;
        if (view->getSize (&current) != kResultTrue)
            return kInternalError;

        if (sameSize (current, *newSize))
            return kResultTrue;

        resizing = true;
        resizeWindow (newSize->getWidth(), newSize->getHeight());
        resizing = false;

        if (view->getSize (&current) != kResultTrue)
            return kInternalError;

        if (! sameSize (current, *newSize))
            view->onSize (newSize);

        return kResultTrue;
    }

    // IRunLoop
    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return kInvalidArgument;

        handler->addRef();
        eventHandlers.push_back ({ handler, fd });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        for (auto entry = eventHandlers.begin(); entry != eventHandlers.end();)
        {
            if (entry->handler == handler)
            {
                entry->handler->release();
                entry = eventHandlers.erase (entry);
            }
            else
            {
                ++entry;
            }
        }

        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        if (handler == nullptr)
            return kInvalidArgument;

        handler->addRef();
        const auto interval = (juce::uint32) juce::jmax<Linux::TimerInterval> (1, milliseconds);
        timers.push_back ({ handler, interval, juce::Time::getMillisecondCounter() + interval });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        for (auto timer = timers.begin(); timer != timers.end();)
        {
            if (timer->handler == handler)
            {
                timer->handler->release();
                timer = timers.erase (timer);
            }
            else
            {
                ++timer;
            }
        }

        return kResultTrue;
    }

    // FUnknown, for both interfaces; the host owns this object.
    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            return found (static_cast<IPlugFrame*> (this), object);

        if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
            return found (static_cast<Linux::IRunLoop*> (this), object);

        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    //==============================================================================
    void* module = nullptr;
    ModuleExitFunction moduleExit = nullptr;
    bool entered = false;
    HostApplication hostApplication;
    IPtr<IPluginFactory> factory;
    IPtr<Vst::IComponent> component;
    IPtr<Vst::IEditController> controller;
    IPtr<Vst::IConnectionPoint> componentConnection, controllerConnection;
    IPtr<IPlugView> view;
    bool attached = false;

    ::Display* display = nullptr;
    ::Window window = 0;
    std::unique_ptr<XWindowCapture> capturer;

    std::vector<EventHandlerEntry> eventHandlers;
    std::vector<TimerEntry> timers;
    std::vector<juce::Rectangle<int>> requestedSizes;
    bool resizing = false;
};

//==============================================================================
std::unique_ptr<Vst3FrameHost> Vst3FrameHost::open (const juce::File& bundle, juce::Colour backdrop, juce::String& error)
{
    auto impl = std::make_unique<Impl>();

    if (! impl->loadPlugin (bundle, error) || ! impl->openView (backdrop, error))
        return nullptr;

    return std::unique_ptr<Vst3FrameHost> (new Vst3FrameHost (std::move (impl)));
}

Vst3FrameHost::Vst3FrameHost (std::unique_ptr<Impl> implToUse)
    : impl (std::move (implToUse))
{
}

Vst3FrameHost::~Vst3FrameHost() = default;

void Vst3FrameHost::runFor (int milliseconds)
{
    impl->runFor (milliseconds);
}

juce::Rectangle<int> Vst3FrameHost::getWindowBounds() const
{
    XWindowAttributes attributes {};
    XGetWindowAttributes (impl->display, impl->window, &attributes);
    return { attributes.x, attributes.y, attributes.width, attributes.height };
}

juce::Rectangle<int> Vst3FrameHost::getViewSize() const
{
    ViewRect size;
    return impl->view->getSize (&size) == kResultTrue ? sizeOf (size) : juce::Rectangle<int>();
}

juce::Rectangle<int> Vst3FrameHost::getPluginWindowBounds() const
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int numChildren = 0;
    juce::Rectangle<int> bounds;

    if (XQueryTree (impl->display, impl->window, &root, &parent, &children, &numChildren) != 0 && numChildren > 0)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (impl->display, children[numChildren - 1], &attributes) != 0)
            bounds = { attributes.x, attributes.y, attributes.width, attributes.height };
    }

    if (children != nullptr)
        XFree (children);

    return bounds;
}

void Vst3FrameHost::setSizeFromHost (int width, int height)
{
    impl->resizeWindow (width, height);
    ViewRect size (0, 0, width, height);
    impl->view->onSize (&size);
}

const std::vector<juce::Rectangle<int>>& Vst3FrameHost::getRequestedSizes() const
{
    return impl->requestedSizes;
}

juce::Image Vst3FrameHost::capture (juce::String& error)
{
    XSync (impl->display, False);
    return impl->capturer->captureWindow (error);
}
