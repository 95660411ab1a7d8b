#pragma once

// Headless mouse input for widget tests: a desktop window whose peer is a plain object, so
// JUCE's own mouse pipeline (button state, component under the mouse, double-click counting)
// runs without a display, and Component::isMouseButtonDown tells the truth.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/ZelkMessageBoxes.h"
#include "presets/ZelkPresetUIAccess.h"

#include <vector>

namespace widgettest
{
/** A window peer that draws nothing and only remembers its bounds. */
class HeadlessPeer final : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& owner, int flags) : juce::ComponentPeer (owner, flags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

private:
    juce::Rectangle<int> bounds;
};

/** A top-level window on a headless peer; widgets under test are its children. Mouse actions
    go through the peer, as a windowing system would send them, on a clock of their own so that
    double-clicks are recognised exactly when meant.
*/
class HeadlessWindow final : public juce::Component
{
public:
    HeadlessWindow (int width = 400, int height = 400)
    {
        setBounds (0, 0, width, height);
        setVisible (true);
        addToDesktop (0);
    }

    ~HeadlessWindow() override
    {
        // Leave the shared mouse source without buttons for the next test.
        if (buttonDown)
            release (lastPosition);

        removeFromDesktop();
    }

    /** Presses the left button at a point of target (with extra modifiers such as Alt). */
    void press (juce::Component& target, juce::Point<int> position, juce::ModifierKeys extra = {})
    {
        mods = extra;
        juce::ModifierKeys::currentModifiers = extra;
        lastPosition = toWindow (target, position);
        send (lastPosition, extra.withFlags (juce::ModifierKeys::leftButtonModifier));
        buttonDown = true;
    }

    /** Moves the pressed mouse to a point of target. */
    void dragTo (juce::Component& target, juce::Point<int> position)
    {
        lastPosition = toWindow (target, position);
        send (lastPosition, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    /** Releases the button where it is. */
    void release() { release (lastPosition); }

    /** A full click; a later click sooner than the double-click time counts as its second. */
    void click (juce::Component& target, juce::Point<int> position, juce::ModifierKeys extra = {})
    {
        press (target, position, extra);
        release();
    }

    /** Two clicks in quick succession: JUCE delivers mouseDoubleClick at the second release. */
    void doubleClick (juce::Component& target, juce::Point<int> position)
    {
        click (target, position);
        clock += 50;
        click (target, position);
        clock += 1000; // anything after this is a fresh click
    }

    /** One step of the mouse wheel over a point of target (positive: away from the user). */
    void wheel (juce::Component& target, juce::Point<int> position, float deltaY)
    {
        clock += 10;
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toWindow (target, position), clock, details);
    }

    /** Lets enough time pass that the next click is a single click. */
    void pause() { clock += 1000; }

    juce::ComponentPeer* createNewPeer (int styleWanted, void*) override { return new HeadlessPeer (*this, styleWanted); }

private:
    juce::Point<float> toWindow (juce::Component& target, juce::Point<int> position)
    {
        return getLocalPoint (&target, position).toFloat();
    }

    void release (juce::Point<float> position)
    {
        send (position, mods.withoutMouseButtons());
        buttonDown = false;
        mods = {};
        juce::ModifierKeys::currentModifiers = {};
    }

    void send (juce::Point<float> position, juce::ModifierKeys modifiers)
    {
        clock += 10;
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     clock);
    }

    juce::int64 clock = juce::Time::currentTimeMillis();
    juce::ModifierKeys mods;
    juce::Point<float> lastPosition;
    bool buttonDown = false;
};

/** What a host learns about one parameter: value notifications and gesture edges, in order.
    It listens on the processor, as JUCE's VST3 client does to tell the host.
*/
class HostView final : public juce::AudioProcessorListener
{
public:
    struct Event
    {
        enum Kind { value, gestureBegin, gestureEnd } kind;
        float newValue = 0.0f;
    };

    HostView (juce::AudioProcessor& processorToWatch, juce::AudioProcessorParameter& parameterToWatch)
        : processor (processorToWatch), parameterIndex (parameterToWatch.getParameterIndex())
    {
        processor.addListener (this);
    }

    ~HostView() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        if (index == parameterIndex)
            events.push_back ({ Event::value, newValue });
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            events.push_back ({ Event::gestureBegin, 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            events.push_back ({ Event::gestureEnd, 0.0f });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int count (Event::Kind kind) const
    {
        int n = 0;
        for (auto& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }

    int valueCount() const { return count (Event::value); }
    int gestureCount() const { return count (Event::gestureBegin) + count (Event::gestureEnd); }

    /** The events as a short text, e.g. "begin value value end". */
    juce::String describe() const
    {
        juce::StringArray words;
        for (auto& e : events)
            words.add (e.kind == Event::value ? "value" : (e.kind == Event::gestureBegin ? "begin" : "end"));
        return words.joinIntoString (" ");
    }

    void clear() { events.clear(); }

    std::vector<Event> events;

private:
    juce::AudioProcessor& processor;
    const int parameterIndex;
};

/** Forwards to a real preset system and records the calls that change something.
    showPresetFolder is recorded only, so that no file manager starts during the tests.
*/
class RecordingPresetAccess final : public ZelkPresetUIAccess
{
public:
    explicit RecordingPresetAccess (ZelkPresetUIAccess& realAccess) : real (realAccess) {}

    juce::String getPresetValue (const juce::String& key) override
    {
        ++presetValueRequests;
        return real.getPresetValue (key);
    }

    juce::String getCurrentPresetGroup() override { return real.getCurrentPresetGroup(); }
    juce::String getCurrentPresetName() override { return real.getCurrentPresetName(); }
    juce::StringArray getPresetGroups() override { return real.getPresetGroups(); }
    juce::StringArray getPresetNames (const juce::String& group) override { return real.getPresetNames (group); }

    void saveUserPreset (const juce::String& name, juce::Component* dialogParent) override
    {
        saves.add (name);
        saveParents.push_back (dialogParent);
        real.saveUserPreset (name, dialogParent);
    }

    void loadPreset (const juce::String& group, const juce::String& name) override
    {
        loads.add (group + "/" + name);
        real.loadPreset (group, name);
    }

    void showPresetFolder() override { ++folderRequests; }

    ZelkPresetUIAccess& real;
    int presetValueRequests = 0;
    int folderRequests = 0;
    juce::StringArray loads, saves;
    std::vector<juce::Component*> saveParents;
};

/** Message boxes for the widget tests: records everything, with separate answers for the text
    dialog and for OK/Cancel questions.
*/
class DialogBoxes final : public ZelkMessageBoxes
{
public:
    void showWarning (const juce::String& title, const juce::String& text) override { warnings.add (title + ": " + text); }
    void showWarningAsync (const juce::String& title, const juce::String& text) override { warnings.add (title + ": " + text); }

    bool askOkCancel (const juce::String& title, const juce::String&, const juce::String&, const juce::String&,
                      juce::Component*) override
    {
        questions.add (title);
        return questionAnswer;
    }

    bool runTextDialog (const TextDialog& dialog, juce::String& enteredText) override
    {
        dialogs.push_back (dialog);

        if (! dialogAnswer)
            return false;

        enteredText = dialogText;
        return true;
    }

    bool dialogAnswer = false;
    juce::String dialogText;
    bool questionAnswer = false;

    juce::StringArray warnings, questions;
    std::vector<TextDialog> dialogs;
};

/** Paints a component and its children into a fresh transparent image. */
inline juce::Image paintToImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

/** Writes an image as "widget-images/<name>.png" under the working folder, for a person to look at. */
inline void savePng (const juce::Image& image, const juce::String& name)
{
    auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("widget-images").getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** Runs the message loop until the timers of the widgets have had a few ticks. */
inline void runTicks (int milliseconds = 120)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace widgettest
