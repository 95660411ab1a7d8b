#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The one way the plug-in talks to the user: warnings, an OK/Cancel question and a text dialog.

    The preset system may call these on any thread (hosts restore state wherever they like), so
    implementations must never block a thread that cannot run a modal loop.

    One instance serves the whole process. The product's AlertWindow implementation is used unless
    another one has been installed with ScopedOverride (tests do this), because the preset system
    already shows boxes while its constructor runs, before anybody could hand it one.
*/
class ZelkMessageBoxes
{
public:
    virtual ~ZelkMessageBoxes() = default;

    /** A warning with one "OK" button. */
    virtual void showWarning (const juce::String& title, const juce::String& text) = 0;

    /** A warning question; true only when the user chose okText. dialogParent may be null. */
    virtual bool askOkCancel (const juce::String& title, const juce::String& text,
                              const juce::String& okText, const juce::String& cancelText,
                              juce::Component* dialogParent) = 0;

    /** A warning with one "OK" button that never waits for the user. Message thread. */
    virtual void showWarningAsync (const juce::String& title, const juce::String& text) = 0;

    /** A modal dialog with one text field and two buttons (Return picks the first, Escape the second). */
    struct TextDialog
    {
        juce::String title, message;
        juce::String fieldName, fieldLabel, initialText;
        juce::String okText, cancelText;
        juce::Component* associatedComponent = nullptr;
    };

    /** Runs the dialog; true with the field's text in enteredText when okText was chosen.
        Message thread only; false (and nothing entered) where no modal loop can run. */
    virtual bool runTextDialog (const TextDialog& dialog, juce::String& enteredText) = 0;

    /** The installed instance, or the product's implementation when none is installed. */
    static ZelkMessageBoxes& getInstance();

    /** Installs an instance (not owned) for its lifetime, then restores the previous one. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (ZelkMessageBoxes& replacement);
        ~ScopedOverride();

    private:
        ZelkMessageBoxes* previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };
};
