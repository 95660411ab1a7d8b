#pragma once

#include "ZelkMessageBoxes.h"

/** The product's message boxes: JUCE alert windows with a warning icon.

    A modal box is shown only on the message thread with a display present; a modal loop
    anywhere else would hang or crash the host. Otherwise a warning is posted to the message
    thread and shown there asynchronously when a display exists, or written to the log; a
    question is answered "Cancel" (nothing is overwritten unconfirmed) and logged.

    The thread and display checks and the actual showing are virtual so that the routing can be
    tested without a display.
*/
class ZelkAlertWindowMessageBoxes : public ZelkMessageBoxes
{
public:
    ZelkAlertWindowMessageBoxes() = default;

    void showWarning (const juce::String& title, const juce::String& text) override;
    bool askOkCancel (const juce::String& title, const juce::String& text,
                      const juce::String& okText, const juce::String& cancelText,
                      juce::Component* dialogParent) override;
    void showWarningAsync (const juce::String& title, const juce::String& text) override;
    bool runTextDialog (const TextDialog& dialog, juce::String& enteredText) override;

protected:
    /** True on JUCE's message thread. */
    virtual bool isOnMessageThread();

    /** True when a screen exists to show windows on. Called on the message thread only. */
    virtual bool isDisplayPresent();

    /** Blocks in a modal loop; message thread with display only. */
    virtual void showModalWarning (const juce::String& title, const juce::String& text);
    virtual void showAsyncWarning (const juce::String& title, const juce::String& text);
    virtual bool showModalQuestion (const juce::String& title, const juce::String& text,
                                    const juce::String& okText, const juce::String& cancelText,
                                    juce::Component* dialogParent);

    /** Blocks in a modal loop; message thread with display only. */
    virtual bool showModalTextDialog (const TextDialog& dialog, juce::String& enteredText);

    /** Posts a call to the message thread; false when there is no message queue. */
    virtual bool postToMessageThread (std::function<void()> call);

private:
    void showOrLogOnMessageThread (const juce::String& title, const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelkAlertWindowMessageBoxes)
};
