/*
 * Loads a VST3 plug-in bundle with dlopen, creates its audio effect component and edit controller,
 * and embeds the controller's editor view in an X11 window opened on its own display connection.
 * Impl is at once the view's IPlugFrame, its Linux IRunLoop and the controller's
 * IComponentHandler. So resize requests, run-loop registrations and parameter edits all end up in
 * Impl's vectors, where the public Vst3FrameHost methods read them back. Nothing is dispatched
 * unless runFor is called: it polls the registered descriptors, fires due timers and drains the
 * host's own X events. In the likeArdour embedding, a toolbar, a focus child and a socket window
 * are added, and the focus, key forwarding and sizing of a GTK socket are imitated.
 */
#include "Vst3FrameHost.h"

#include "XWindowCapture.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <dlfcn.h>
#include <poll.h>

#include <cstring>
#include <optional>
#include <utility>

// Xlib's macros (None, Bool, Status...) come last and stay inside this file.
#include <X11/Xlib.h>

using namespace Steinberg;

namespace
{
using ModuleEntryFunction = bool (*) (void*);
using ModuleExitFunction = bool (*)();
using GetFactoryFunction = IPluginFactory* (PLUGIN_API*) ();

// Compares only width and height, so two rectangles at different origins but with equal extents
// count as the same size.
bool sameSize (const ViewRect& a, const ViewRect& b)
{
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
}

// VST3 TChar strings are 16-bit UTF-16 units, so they are reinterpreted as JUCE's UTF-16 character
// type rather than converted unit by unit.
juce::String fromVst3String (const Vst::TChar* text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

// Drops the origin and keeps only the extent: a ViewRect of (10, 20, 410, 320) becomes a 400 x 300
// rectangle at (0, 0).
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
        // sizeof (String128) is 128 16-bit units, which is 256 bytes; that is the byte limit
        // copyToUTF16 takes, so the name plus its terminator never overruns the plug-in's buffer.
        hostName.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (name), (int) sizeof (Vst::String128));
        return kResultOk;
    }

    // The plug-in cannot ask this host to create objects such as messages or attribute lists; the
    // out pointer is cleared so the caller never reads garbage.
    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }

    // Both IHostApplication and FUnknown resolve to the same pointer, so the plug-in gets one
    // identity whichever it asks for.
    tresult PLUGIN_API queryInterface (const TUID interfaceId, void** object) override
    {
        if (FUnknownPrivate::iidEqual (interfaceId, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid))
            return found (static_cast<Vst::IHostApplication*> (this), object);

        *object = nullptr;
        return kNoInterface;
    }

    // Reference counting is a no-op: the object lives as a member of Impl and dies with it,
    // whatever the plug-in's count would say.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// Returns an owning pointer to Interface, or null when object is null or lacks it. owned() adopts
// the reference that queryInterface already added instead of adding another.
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
                                   public Linux::IRunLoop,
                                   public Vst::IComponentHandler
{
    // Only the embedding is fixed at construction; every plug-in and window resource is acquired
    // later by loadPlugin and openView.
    explicit Impl (Embedding embeddingToUse) : embedding (embeddingToUse) {}

    // The view is detached before the plug-in is terminated, and the plug-in is released before
    // its window is destroyed. The view's removed() thus still finds a live controller and a live
    // parent window.
    ~Impl()
    {
        closeView();
        releasePlugin();
        closeWindow();
    }

    bool isLikeArdour() const noexcept { return embedding == Embedding::likeArdour; }

    /** Ardour's plug-in window has a toolbar above the socket. */
    int toolbarHeight() const noexcept { return isLikeArdour() ? 24 : 0; }

    //==============================================================================
    bool loadPlugin (const juce::File& bundle, juce::String& error)
    {
        // Follows the Linux VST3 bundle layout: for "Foo.vst3" the library is
        // "Foo.vst3/Contents/x86_64-linux/Foo.so".
        const auto library = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
        // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here with
        // dlerror's message instead of later in a plug-in call.
        module = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

        if (module == nullptr)
            return fail (error, "cannot load " + library.getFullPathName() + ": " + juce::String (dlerror()));

        auto moduleEntry = reinterpret_cast<ModuleEntryFunction> (dlsym (module, "ModuleEntry"));
        // moduleExit is kept in a member because releasePlugin calls it at teardown.
        moduleExit = reinterpret_cast<ModuleExitFunction> (dlsym (module, "ModuleExit"));
        auto getFactory = reinterpret_cast<GetFactoryFunction> (dlsym (module, "GetPluginFactory"));

        if (moduleEntry == nullptr || moduleExit == nullptr || getFactory == nullptr)
            return fail (error, "the module lacks ModuleEntry, ModuleExit or GetPluginFactory");

        if (! moduleEntry (module))
            return fail (error, "ModuleEntry failed");

        // Set only once ModuleEntry has succeeded, so releasePlugin calls ModuleExit only for a
        // module that was entered.
        entered = true;
        // owned() takes over the reference GetPluginFactory returns, so clearing factory later
        // releases it.
        factory = owned (getFactory());

        if (factory == nullptr)
            return fail (error, "GetPluginFactory returned nothing");

        return createComponentAndController (error);
    }

    bool createComponentAndController (juce::String& error)
    {
        // Only the first class whose category is exactly kVstAudioEffectClass is instantiated; any
        // later matching classes are ignored.
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info;

            // A failing createInstance leaves created null, which the null check after the loop
            // catches.
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                Vst::IComponent* created = nullptr;
                factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&created));
                component = owned (created);
                break;
            }
        }

        // Initialising the component with the host application is what lets the plug-in call
        // getName on this host.
        if (component == nullptr || component->initialize (&hostApplication) != kResultOk)
            return fail (error, "no audio effect component could be created and initialised");

        TUID controllerClass;
        Vst::IEditController* created = nullptr;

        // When the component names no controller class, created stays null and the failure is
        // reported below.
        if (component->getControllerClassId (controllerClass) == kResultOk)
            factory->createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&created));

        controller = owned (created);

        if (controller == nullptr || controller->initialize (&hostApplication) != kResultOk)
            return fail (error, "the edit controller could not be created and initialised");

        // Routes beginEdit, performEdit and endEdit into this object's record().
        controller->setComponentHandler (this);

        componentConnection = queryFrom<Vst::IConnectionPoint> (component);
        controllerConnection = queryFrom<Vst::IConnectionPoint> (controller);

        if (componentConnection == nullptr || controllerConnection == nullptr)
            return fail (error, "component and controller cannot be connected");

        // Both directions are connected so that either side can send messages to the other;
        // releasePlugin disconnects both.
        componentConnection->connect (controllerConnection);
        controllerConnection->connect (componentConnection);
        return true;
    }

    bool openView (juce::Colour backdrop, juce::String& error)
    {
        // owned() adopts the view reference createView returns; closeView drops it by assigning
        // null.
        view = owned (controller->createView (Vst::ViewType::kEditor));

        if (view == nullptr || view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
            return fail (error, "the controller has no view for an X11 window");

        // The frame is set before getSize and attached so that a resizeView call made during
        // attachment already reaches this host.
        view->setFrame (this);
        ViewRect size;

        if (view->getSize (&size) != kResultTrue)
            return fail (error, "the view reports no size");

        if (! openWindow (sizeOf (size), backdrop, error))
            return false;

        // The window id is passed as the parent pointer value, as the X11 embed platform type
        // requires; it is socket, which is the window itself unless in the likeArdour embedding.
        if (view->attached (reinterpret_cast<void*> (socket), kPlatformTypeX11EmbedWindowID) != kResultTrue)
            return fail (error, "the view refused to attach to the window");

        // Records that the view must be told removed() before it is released.
        attached = true;
        return true;
    }

    bool openWindow (juce::Rectangle<int> size, juce::Colour backdrop, juce::String& error)
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return fail (error, "no X display");

        const auto screen = DefaultScreen (display);
        const auto width = (unsigned int) size.getWidth(), height = (unsigned int) size.getHeight();
        // In the likeArdour embedding the backdrop colours only the socket, and the top-level
        // window behind the toolbar gets a fixed colour of its own.
        const auto windowBackground = isLikeArdour() ? juce::Colour (0xff3c3c3c) : backdrop;

        // The top-level window is taller than the view by toolbarHeight(), e.g. a 400 x 300 view
        // gives 400 x 324 when the toolbar is 24 high.
        window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, width, height + (unsigned int) toolbarHeight(), 0,
                                      BlackPixel (display, screen), pixelFor (windowBackground, screen));
        // StructureNotifyMask must be selected before mapping, or waitUntilMapped would never see
        // the MapNotify event.
        XSelectInput (display, window, StructureNotifyMask);
        // Without the likeArdour embedding the view is parented straight into the top-level
        // window.
        socket = window;

        if (isLikeArdour())
        {
            // GTK keeps the focus of a top-level window on an input-only child of it, and its
            // socket passes the keys that arrive there on to the window it holds.
            focusChild = XCreateWindow (display, window, -1, -1, 1, 1, 0, 0, InputOnly, nullptr, 0, nullptr);
            XSelectInput (display, focusChild, KeyPressMask | KeyReleaseMask);
            XMapWindow (display, focusChild);

            // Like a GTK socket: it hears of the windows created in it and decides their size.
            socket = XCreateSimpleWindow (display, window, 0, toolbarHeight(), width, height, 0,
                                          BlackPixel (display, screen), pixelFor (backdrop, screen));
            // SubstructureRedirectMask turns the plug-in window's map and configure calls into
            // MapRequest and ConfigureRequest events that serviceOwnEvents answers, instead of
            // letting them take effect directly.
            XSelectInput (display, socket, SubstructureRedirectMask | SubstructureNotifyMask);
            XMapWindow (display, socket);
        }

        XSync (display, False); // the capture's own connection must find the window

        // Before the window first shows, so everything drawn in it lands in the off-screen copy.
        capturer = std::make_unique<XWindowCapture> ((unsigned long) window);

        XMapWindow (display, window);

        // Fails after roughly two seconds: 200 attempts with a 10 ms sleep each.
        if (! waitUntilMapped())
            return fail (error, "the window never showed");

        // Puts the focus on the input-only child, as a GTK top-level window holds it.
        if (isLikeArdour())
            takeFocus();

        return true;
    }

    void takeFocus()
    {
        // RevertToParent sends the focus to the top-level window if focusChild goes away.
        XSetInputFocus (display, focusChild, RevertToParent, CurrentTime);
        XSync (display, False);
    }

    /** What a GTK socket does with the keys its top-level window gets while it holds a window. */
    void passKeyOn (XKeyEvent key)
    {
        // If nothing is embedded in the socket, the key is dropped.
        const auto plugin = findPluginWindow();

        if (plugin == 0)
            return;

        key.window = plugin;
        key.subwindow = 0;
        // The event is retargeted at the plug-in window and marked as sent, the way a forwarded
        // key reaches an embedded client.
        key.send_event = True;
        XEvent event {};
        event.xkey = key;
        // The event mask is chosen to match the key event's type, so the plug-in window receives
        // it only if it selected that kind of key input.
        XSendEvent (display, plugin, False, key.type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }

    unsigned long pixelFor (juce::Colour colour, int screen) const
    {
        XColor exact {};
        // Multiplying by 257 stretches an 8-bit channel onto X's 16-bit range: 255 becomes 65535
        // and 128 becomes 32896.
        exact.red = (unsigned short) (colour.getRed() * 257);
        exact.green = (unsigned short) (colour.getGreen() * 257);
        exact.blue = (unsigned short) (colour.getBlue() * 257);
        exact.flags = DoRed | DoGreen | DoBlue;
        // XAllocColor writes the pixel value of the closest colour it can allocate into
        // exact.pixel; its return value is not checked.
        XAllocColor (display, DefaultColormap (display, screen), &exact);
        return exact.pixel;
    }

    bool waitUntilMapped()
    {
        XFlush (display);

        // Polls instead of blocking in XNextEvent, so a window that never maps cannot hang the
        // test; other events stay queued for serviceOwnEvents.
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            XEvent event;

            if (XCheckTypedWindowEvent (display, window, MapNotify, &event))
                return true;

            juce::Thread::sleep (10);
        }

        return false;
    }

    // Has no effect when there is no view, so removeView followed by the destructor calls it only
    // once in effect.
    void closeView()
    {
        if (view == nullptr)
            return;

        // removed() is called only when attached() succeeded, before the frame is cleared, so the
        // view can still reach the host while it detaches.
        if (attached)
            view->removed();

        view->setFrame (nullptr);
        view = nullptr;
        attached = false;
    }

    // Disconnects the connection points before terminating either object, and terminates the
    // controller before the component.
    void releasePlugin()
    {
        if (componentConnection != nullptr && controllerConnection != nullptr)
        {
            componentConnection->disconnect (controllerConnection);
            controllerConnection->disconnect (componentConnection);
        }

        componentConnection = nullptr;
        controllerConnection = nullptr;

        // terminate is called on any object that exists, even when its initialise failed part way
        // through loading.
        if (controller != nullptr)
            controller->terminate();

        if (component != nullptr)
            component->terminate();

        controller = nullptr;
        component = nullptr;
        factory = nullptr;

        // Each handler and timer was addRef'd when registered, so each entry still left gives up
        // that reference here.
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
        // The capture is released first because it refers to the window that is destroyed below.
        capturer.reset();

        if (display == nullptr)
            return;

        // Destroying the top-level window also destroys focusChild and socket, which are its
        // children.
        if (window != 0)
            XDestroyWindow (display, window);

        if (otherWindow != 0)
            XDestroyWindow (display, otherWindow);

        XCloseDisplay (display);
        display = nullptr;
    }

    // Returns false so that callers can store the message and fail in a single return statement.
    static bool fail (juce::String& error, const juce::String& message)
    {
        error = message;
        return false;
    }

    //==============================================================================
    void resizeWindow (int width, int height)
    {
        // The top-level window keeps the toolbar above the view area, so only its height grows by
        // toolbarHeight().
        XResizeWindow (display, window, (unsigned int) width, (unsigned int) (height + toolbarHeight()));

        if (isLikeArdour())
        {
            // In the likeArdour embedding the socket and the embedded plug-in window follow as
            // well, as a GTK relayout would resize them.
            XResizeWindow (display, socket, (unsigned int) width, (unsigned int) height);

            if (const auto plugin = findPluginWindow())
                fitToSocket (plugin);
        }

        XSync (display, False);
    }

    ::Window findPluginWindow()
    {
        ::Window root = 0, parent = 0, found = 0;
        ::Window* children = nullptr;
        unsigned int numChildren = 0;

        // XQueryTree lists children bottom to top, so the last child is the topmost window in the
        // socket; socket 0 (after destroyWindow) yields 0.
        if (socket != 0 && XQueryTree (display, socket, &root, &parent, &children, &numChildren) != 0 && numChildren > 0)
            found = children[numChildren - 1];

        if (children != nullptr)
            XFree (children);

        // lastPluginWindow keeps the last non-zero result, so it still names the plug-in window
        // once the socket is empty or gone.
        if (found != 0)
            lastPluginWindow = found;

        return found;
    }

    /** Whether the X focus is on the socket or a window inside it: the plug-in took it. */
    bool isFocusInsideSocket()
    {
        ::Window focused = 0;
        // XGetInputFocus reports 0 when no window has the focus, or PointerRoot, and both end the
        // walk at once.
        int revert = 0;
        XGetInputFocus (display, &focused, &revert);

        for (auto w = focused; w != 0 && w != PointerRoot;)
        {
            if (w == socket)
                return true;

            ::Window root = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int numChildren = 0;

            // A window that cannot be queried, for instance one destroyed meanwhile, counts as
            // outside the socket.
            if (XQueryTree (display, w, &root, &parent, &children, &numChildren) == 0)
                return false;

            if (children != nullptr)
                XFree (children);

            // Climbs one parent per pass and stops below the root, so a focus in another top-level
            // window ends the loop with false.
            w = parent == root ? 0 : parent;
        }

        return false;
    }

    /** What a GTK socket does with the window it holds: gives it the socket's whole size, and
        tells it so with a configure event of its own (the window may not have moved at all).
    */
    void fitToSocket (::Window plugin)
    {
        // The socket's current attributes give both the size to apply and the root window to
        // translate against.
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, socket, &attributes);
        XMoveResizeWindow (display, plugin, 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height);

        int rootX = 0, rootY = 0;
        ::Window child = 0;
        // The synthetic ConfigureNotify must carry root-relative coordinates, so the socket's
        // origin is translated to the root.
        XTranslateCoordinates (display, socket, attributes.root, 0, 0, &rootX, &rootY, &child);

        XEvent event {};
        event.xconfigure.type = ConfigureNotify;
        event.xconfigure.display = display;
        event.xconfigure.event = plugin;
        event.xconfigure.window = plugin;
        event.xconfigure.x = rootX;
        event.xconfigure.y = rootY;
        event.xconfigure.width = attributes.width;
        event.xconfigure.height = attributes.height;
        // NoEventMask delivers the event only to the client that created the plug-in window, which
        // is how a synthetic configure notice is addressed.
        XSendEvent (display, plugin, False, NoEventMask, &event);
    }

    /** The host's own events: in Ardour's way, the focus taken back from the view, the view's
        window adopted by the socket, and a size the view asked for applied on the next turn.
    */
    void serviceOwnEvents()
    {
        // Every pending event is drained in each turn, in both embeddings, so the queue does not
        // grow; only the likeArdour embedding acts on any of them.
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            if (! isLikeArdour())
                continue;

            // Keys that reach the focus child are forwarded to the plug-in; redirected map
            // requests are granted unchanged, and configure requests from the socket's children
            // are overruled by fitting them to the socket.
            if ((event.type == KeyPress || event.type == KeyRelease) && event.xkey.window == focusChild)
                passKeyOn (event.xkey);
            else if (event.type == MapRequest)
                XMapWindow (display, event.xmaprequest.window);
            else if (event.type == ConfigureRequest && event.xconfigurerequest.parent == socket)
                fitToSocket (event.xconfigurerequest.window);
        }

        // If the plug-in has pulled the focus into the socket, the host takes it back on every
        // turn unless setTakesFocusBackFromView(false) was called.
        if (isLikeArdour() && takesFocusBack && isFocusInsideSocket())
            takeFocus();

        if (pendingSize.has_value())
        {
            // The pending size is cleared before it is applied, so each request made through
            // resizeView is applied exactly once.
            const auto size = *std::exchange (pendingSize, std::nullopt);
            resizeWindow (size.getWidth(), size.getHeight());
        }
    }

    void runFor (int milliseconds)
    {
        // The deadline is in fractional milliseconds, so a call with 0 runs no turn at all.
        const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

        for (auto now = juce::Time::getMillisecondCounterHiRes(); now < end; now = juce::Time::getMillisecondCounterHiRes())
        {
            // A handler may register or unregister others while it runs: work on a copy.
            const auto registered = eventHandlers;
            std::vector<pollfd> descriptors;

            for (auto& entry : registered)
                descriptors.push_back ({ entry.fd, POLLIN, 0 });

            // The wait per turn is at most 10 ms and never negative, e.g. 3.7 ms left gives a
            // timeout of 3; with no handlers, poll simply sleeps.
            poll (descriptors.data(), (nfds_t) descriptors.size(), (int) juce::jlimit (0.0, 10.0, end - now));

            // Hang-ups and errors also wake the handler. The registration is checked again because
            // an earlier handler in this turn may have unregistered this one.
            for (size_t i = 0; i < descriptors.size(); ++i)
                if ((descriptors[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && isRegistered (registered[i]))
                    registered[i].handler->onFDIsSet (registered[i].fd);

            // Timers and X events are serviced even on turns with no ready descriptor, at most
            // about 10 ms apart.
            runDueTimers();

            // destroyWindow zeroes window, after which the host's own X events are no longer
            // serviced.
            if (window != 0)
                serviceOwnEvents();
        }
    }

    void runDueTimers()
    {
        const auto now = juce::Time::getMillisecondCounter();
        // Works on a copy for the same reason runFor does: onTimer may register or unregister
        // timers.
        const auto due = timers;

        for (auto& timer : due)
            if (now >= timer.next && isRegistered (timer))
            {
                // A timer fires at most once per turn, however many intervals it has missed.
                timer.handler->onTimer();

                // The next deadline is set on the live list and counts from this turn, so a 50 ms
                // timer that fires at 1000 is next due at 1050.
                for (auto& registered : timers)
                    if (registered.handler == timer.handler)
                        registered.next = now + registered.interval;
            }
    }

    //==============================================================================
    struct EventHandlerEntry
    {
        // Not reference-counted by the struct itself: registerEventHandler adds the reference and
        // unregisterEventHandler or releasePlugin gives it up.
        Linux::IEventHandler* handler;
        int fd;
    };

    // next is an absolute value of juce::Time::getMillisecondCounter at which the timer is next
    // due.
    struct TimerEntry
    {
        Linux::ITimerHandler* handler;
        juce::uint32 interval;
        juce::uint32 next;
    };

    // An event handler entry matches only when both its handler and its descriptor are still
    // registered.
    bool isRegistered (const EventHandlerEntry& entry) const
    {
        for (auto& registered : eventHandlers)
            if (registered.handler == entry.handler && registered.fd == entry.fd)
                return true;

        return false;
    }

    // Timers match on the handler alone, so one handler registered twice counts as registered
    // while either entry remains.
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
        // Only the view this host opened may ask for a size.
        if (requestingView == nullptr || newSize == nullptr || requestingView != view.get())
            return kInvalidArgument;

        // Every valid request is recorded, in both embeddings, even when it is later refused or
        // has no effect.
        requestedSizes.push_back (sizeOf (*newSize));

        if (isLikeArdour())
        {
            // Ardour only notes the size; its window, socket and the view's window follow when GTK
            // next lays the window out.
            pendingSize = sizeOf (*newSize);
            return kResultTrue;
        }

        // A request made while resizeWindow is running is refused instead of nesting another
        // resize.
        if (resizing)
            return kResultFalse;

        ViewRect current;
        if (view->getSize (&current) != kResultTrue)
            return kInternalError;

        // A request for the size the view already has succeeds without touching any window.
        if (sameSize (current, *newSize))
            return kResultTrue;

        // The guard covers only the X resize; onSize below runs with it already cleared.
        resizing = true;
        resizeWindow (newSize->getWidth(), newSize->getHeight());
        resizing = false;

        if (view->getSize (&current) != kResultTrue)
            return kInternalError;

        // onSize is called only if the view did not already adopt the new size while its window
        // was being resized.
        if (! sameSize (current, *newSize))
            view->onSize (newSize);

        return kResultTrue;
    }

    // IRunLoop
    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        // One handler may register several descriptors; each registration adds its own reference
        // and entry.
        if (handler == nullptr)
            return kInvalidArgument;

        // The reference keeps the handler alive while it is listed, even if the plug-in drops its
        // own.
        handler->addRef();
        eventHandlers.push_back ({ handler, fd });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        // Removes every entry of the handler, whatever its descriptor, releasing one reference per
        // entry.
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
        // An interval of 0 is raised to 1 ms, so a timer can never be due on every instant; the
        // first firing is one interval after registration.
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

    // IComponentHandler: what the plug-in reports of its edits.
    tresult PLUGIN_API beginEdit (Vst::ParamID id) override { return record ("begin", id, 0.0); }
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override { return record ("value", id, value); }
    tresult PLUGIN_API endEdit (Vst::ParamID id) override { return record ("end", id, 0.0); }
    // Restart requests are accepted but nothing is done with them.
    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }

    juce::String textOf (Vst::ParamID id, double value) const
    {
        Vst::String128 text {};
        // The conversion's result is not checked, so a failed conversion gives whatever the zeroed
        // buffer holds.
        controller->getParamStringByValue (id, value, text);
        return fromVst3String (text);
    }

    // Edits are stored in order of arrival, so describeEdits can replay a gesture as "begin value
    // value end".
    tresult record (const char* kind, Vst::ParamID id, double value)
    {
        edits.push_back ({ kind, id, value });
        return kResultOk;
    }

    // FUnknown, for all three interfaces; the host owns this object.
    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        // FUnknown resolves to the IPlugFrame base, so it is the same identity the view sees
        // through setFrame.
        if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            return found (static_cast<IPlugFrame*> (this), object);

        if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
            return found (static_cast<Linux::IRunLoop*> (this), object);

        if (FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler::iid))
            return found (static_cast<Vst::IComponentHandler*> (this), object);

        *object = nullptr;
        return kNoInterface;
    }

    // As with HostApplication, counts are ignored because the plug-in never owns this object.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    //==============================================================================
    void* module = nullptr;
    // Resolved in loadPlugin and called once in releasePlugin, and only when entered is set.
    ModuleExitFunction moduleExit = nullptr;
    bool entered = false;
    HostApplication hostApplication;
    IPtr<IPluginFactory> factory;
    IPtr<Vst::IComponent> component;
    IPtr<Vst::IEditController> controller;
    IPtr<Vst::IConnectionPoint> componentConnection, controllerConnection;
    IPtr<IPlugView> view;
    // Set only after attached() succeeded; closeView calls removed() only while it is set.
    bool attached = false;

    // Fixed for the object's life; every likeArdour difference in window layout, focus and sizing
    // branches on it.
    const Embedding embedding;
    ::Display* display = nullptr;
    ::Window window = 0, socket = 0, focusChild = 0;
    ::Window otherWindow = 0; // another top-level window of the host, made when asked to focus it
    // Read by serviceOwnEvents; it matters only in the likeArdour embedding.
    bool takesFocusBack = true;
    std::unique_ptr<XWindowCapture> capturer;
    // Holds at most one size: a newer resizeView request replaces an older one that has not yet
    // been applied.
    std::optional<juce::Rectangle<int>> pendingSize;
    ::Window lastPluginWindow = 0; // the plug-in's window as last found in the socket

    struct Edit
    {
        // Always one of the string literals "begin", "value" or "end", which have static storage
        // duration.
        const char* kind;
        Vst::ParamID id;
        double value;
    };

    std::vector<Edit> edits;

    std::vector<EventHandlerEntry> eventHandlers;
    std::vector<TimerEntry> timers;
    std::vector<juce::Rectangle<int>> requestedSizes;
    // True only while resizeView is running resizeWindow; it keeps a nested resize request from
    // being applied.
    bool resizing = false;
};

//==============================================================================
std::unique_ptr<Vst3FrameHost> Vst3FrameHost::open (const juce::File& bundle, juce::Colour backdrop, juce::String& error,
                                                    Embedding embedding)
{
    // On failure the Impl is destroyed when it goes out of scope, and its destructor undoes
    // whatever loading got done.
    auto impl = std::make_unique<Impl> (embedding);

    // Short-circuits, so a failed load never tries to open a view; error holds the first failure's
    // message.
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
    // In the likeArdour embedding these bounds include the toolbar, so they are taller than the
    // view area.
    XGetWindowAttributes (impl->display, impl->window, &attributes);
    return { attributes.x, attributes.y, attributes.width, attributes.height };
}

juce::Rectangle<int> Vst3FrameHost::getViewArea() const
{
    XWindowAttributes attributes {};
    XGetWindowAttributes (impl->display, impl->socket, &attributes);
    // The view area is the socket's size placed at the window's origin and moved down past the
    // toolbar: a window at (100, 50) with a 24-pixel toolbar and a 400 x 300 socket gives (100,
    // 74, 400, 300).
    return juce::Rectangle<int> (attributes.width, attributes.height) + getWindowBounds().getTopLeft().translated (0, impl->toolbarHeight());
}

juce::Rectangle<int> Vst3FrameHost::getViewSize() const
{
    ViewRect size;
    // Returns an empty rectangle when the view reports no size.
    return impl->view->getSize (&size) == kResultTrue ? sizeOf (size) : juce::Rectangle<int>();
}

juce::Rectangle<int> Vst3FrameHost::getPluginWindowBounds() const
{
    XWindowAttributes attributes {};

    // Only a window that still exists and can be queried counts; otherwise the result is empty.
    if (const auto plugin = impl->findPluginWindow(); plugin != 0 && XGetWindowAttributes (impl->display, plugin, &attributes) != 0)
        return { attributes.x, attributes.y, attributes.width, attributes.height };

    return {};
}

void Vst3FrameHost::setSizeFromHost (int width, int height)
{
    // A host-initiated resize changes the windows first and then tells the view its new size with
    // onSize.
    impl->resizeWindow (width, height);
    ViewRect size (0, 0, width, height);
    impl->view->onSize (&size);
}

const std::vector<juce::Rectangle<int>>& Vst3FrameHost::getRequestedSizes() const
{
    return impl->requestedSizes;
}

bool Vst3FrameHost::hostWindowHasFocus() const
{
    ::Window focused = 0;
    int revert = 0;
    XGetInputFocus (impl->display, &focused, &revert);
    // A focus on no window (0) never counts as focus on focusChild, which is also 0 outside the
    // likeArdour embedding.
    return focused == impl->window || (focused == impl->focusChild && focused != 0);
}

void Vst3FrameHost::setTakesFocusBackFromView (bool shouldTakeFocusBack)
{
    impl->takesFocusBack = shouldTakeFocusBack;
}

void Vst3FrameHost::focusAnotherHostWindow()
{
    auto* display = impl->display;

    // The other window is created once and reused by later calls; closeWindow destroys it.
    if (impl->otherWindow == 0)
    {
        impl->otherWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 1200, 0, 300, 200, 0, 0, 0);
        XMapWindow (display, impl->otherWindow);
        XSync (display, False);
        juce::Thread::sleep (100); // mapped before it can take the focus
    }

    XSetInputFocus (display, impl->otherWindow, RevertToParent, CurrentTime);
    XSync (display, False);
}

juce::Image Vst3FrameHost::captureViewArea (juce::String& error)
{
    // Flushes this connection's pending drawing requests before the capture reads the window.
    XSync (impl->display, False);
    const auto image = impl->capturer->captureWindow (error);

    if (! image.isValid())
        return {};

    // The view area is made relative to the window's origin: (100, 74, 400, 300) minus (100, 50)
    // clips (0, 24, 400, 300) out of the captured image.
    return image.getClippedImage (getViewArea() - getWindowBounds().getPosition());
}

//==============================================================================
juce::int64 Vst3FrameHost::findParameterId (const juce::String& title) const
{
    // Returns the id of the first parameter whose title matches exactly.
    for (int32 i = 0; i < impl->controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};

        if (impl->controller->getParameterInfo (i, info) == kResultOk
            && fromVst3String (info.title) == title)
            return (juce::int64) info.id;
    }

    // -1 lies outside the range of any 32-bit ParamID, which is why the ids are widened to int64.
    return -1;
}

juce::String Vst3FrameHost::describeEdits (juce::int64 parameterId) const
{
    juce::StringArray kinds;

    // Lists the kinds of this parameter's recorded edits in the order they arrived, separated by
    // spaces; with none, the result is empty.
    for (const auto& edit : impl->edits)
        if ((juce::int64) edit.id == parameterId)
            kinds.add (edit.kind);

    return kinds.joinIntoString (" ");
}

juce::StringArray Vst3FrameHost::editedValueTexts (juce::int64 parameterId) const
{
    juce::StringArray texts;

    // Only "value" edits are converted, and each one uses the controller's value-to-text
    // conversion as it stands when this runs.
    for (const auto& edit : impl->edits)
        if ((juce::int64) edit.id == parameterId && juce::String (edit.kind) == "value")
            texts.add (impl->textOf (edit.id, edit.value));

    return texts;
}

juce::String Vst3FrameHost::getParameterText (juce::int64 parameterId) const
{
    const auto id = (Vst::ParamID) parameterId;
    // Gives the controller's text for the parameter's current normalised value.
    return impl->textOf (id, impl->controller->getParamNormalized (id));
}

void Vst3FrameHost::clearEdits()
{
    // Later queries then see only the edits that arrive after this call.
    impl->edits.clear();
}

//==============================================================================
void Vst3FrameHost::destroyWindow()
{
    // The capture is released before the window it refers to is destroyed.
    impl->capturer.reset();
    XDestroyWindow (impl->display, impl->window);
    XSync (impl->display, False);
    // Zeroing these makes runFor skip the host's own events and keeps closeWindow from destroying
    // the window a second time; findPluginWindow then returns 0.
    impl->window = impl->socket = impl->focusChild = 0;
}

void Vst3FrameHost::releasePluginWindowLikeGtk()
{
    const auto plugin = impl->findPluginWindow();
    // In a void function ASSERT_NE returns at once on failure, so no X call is made with window 0.
    ASSERT_NE (plugin, 0u) << "the plug-in has no window in the socket";

    auto* display = impl->display;
    // The window is unmapped and moved to the root before it is asked to close, so the socket no
    // longer holds it.
    XUnmapWindow (display, plugin);
    XReparentWindow (display, plugin, DefaultRootWindow (display), 0, 0);

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = plugin;
    // WM_PROTOCOLS with WM_DELETE_WINDOW as the first datum is the ICCCM request for a window to
    // close.
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, plugin, False, NoEventMask, &event);
    XSync (display, False);
}

void Vst3FrameHost::sendXEmbedFocusOut()
{
    // Also after GTK let go of it.
    impl->findPluginWindow();
    // The last window ever found is used instead of the result, so the message still reaches the
    // plug-in after the window has left the socket.
    const auto plugin = impl->lastPluginWindow;
    ASSERT_NE (plugin, 0u) << "the plug-in never had a window in the socket";

    constexpr long xembedFocusOut = 5;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = plugin;
    // An XEMBED message carries the time in l[0] and the message code in l[1].
    event.xclient.message_type = XInternAtom (impl->display, "_XEMBED", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = xembedFocusOut;
    XSendEvent (impl->display, plugin, False, NoEventMask, &event);
    XSync (impl->display, False);
}

void Vst3FrameHost::moveAnotherWindow()
{
    auto* display = impl->display;
    const auto other = XCreateSimpleWindow (display, DefaultRootWindow (display), 600, 100, 200, 150, 0, 0, 0);
    XMapWindow (display, other);

    // Four steps move and widen the window: step 1 gives (620, 110) at 201 x 150, step 4 gives
    // (680, 140) at 204 x 150; each step is synced before the next.
    for (int step = 1; step <= 4; ++step)
    {
        XMoveResizeWindow (display, other, 600 + 20 * step, 100 + 10 * step, (unsigned int) (200 + step), 150);
        XSync (display, False);
    }

    XDestroyWindow (display, other);
    XSync (display, False);
}

void Vst3FrameHost::removeView()
{
    // The view is detached and released while the plug-in and its window stay, and the
    // destructor's own closeView then has no effect.
    impl->closeView();
}
