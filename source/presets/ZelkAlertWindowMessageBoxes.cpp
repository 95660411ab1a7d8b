/*
 * Sends warnings, OK/Cancel questions and text dialogs to JUCE alert windows or to the log,
 * depending on whether the caller is on the message thread and a display exists. A warning from
 * another thread is posted to the message thread, where showOrLogOnMessageThread repeats the
 * display check; if posting fails, it is logged at once. Questions and text dialogs are never
 * posted: off the message thread or without a display, they log and return false, the cancel
 * answer. Builds without modal loops show warnings asynchronously and answer every question with
 * false.
 */
#include "ZelkAlertWindowMessageBoxes.h"

void ZelkAlertWindowMessageBoxes::showWarning (const juce::String& title, const juce::String& text)
{
    // On the message thread the display can be checked at once, so the modal box is shown here and
    // the posting path below is left to other threads.
    if (isOnMessageThread())
    {
        if (isDisplayPresent())
            showModalWarning (title, text);
        else
            juce::Logger::writeToLog (title + ": " + text);

        return;
    }

    // The display may only be asked about on the message thread, so the decision happens there.
    auto posted = postToMessageThread ([this, title, text] { showOrLogOnMessageThread (title, text); });

    // False when there is no MessageManager or callAsync fails; the warning then still reaches the
    // log.
    if (! posted)
        juce::Logger::writeToLog (title + ": " + text);
}

bool ZelkAlertWindowMessageBoxes::askOkCancel (const juce::String& title, const juce::String& text,
                                               const juce::String& okText, const juce::String& cancelText,
                                               juce::Component* dialogParent)
{
    // Both checks must pass before a modal loop may run; false counts as the cancel answer, so
    // nothing is confirmed without a person.
    if (isOnMessageThread() && isDisplayPresent())
        return showModalQuestion (title, text, okText, cancelText, dialogParent);

    juce::Logger::writeToLog (title + ": " + text + " (no one to ask; answered \"" + cancelText + "\")");
    return false;
}

// Unlike showWarning, this never blocks, even on the message thread, because
// showOrLogOnMessageThread uses the asynchronous box.
void ZelkAlertWindowMessageBoxes::showWarningAsync (const juce::String& title, const juce::String& text)
{
    if (isOnMessageThread())
        showOrLogOnMessageThread (title, text);
    else if (! postToMessageThread ([this, title, text] { showOrLogOnMessageThread (title, text); }))
        juce::Logger::writeToLog (title + ": " + text);
}

bool ZelkAlertWindowMessageBoxes::runTextDialog (const TextDialog& dialog, juce::String& enteredText)
{
    if (isOnMessageThread() && isDisplayPresent())
        return showModalTextDialog (dialog, enteredText);

    juce::Logger::writeToLog (dialog.title + ": no one to ask; answered \"" + dialog.cancelText + "\"");
    return false;
}

void ZelkAlertWindowMessageBoxes::showOrLogOnMessageThread (const juce::String& title, const juce::String& text)
{
    if (isDisplayPresent())
        showAsyncWarning (title, text);
    else
        juce::Logger::writeToLog (title + ": " + text);
}

bool ZelkAlertWindowMessageBoxes::isOnMessageThread()
{
    // getInstanceWithoutCreating keeps this check from creating a MessageManager; with none, no
    // thread counts as the message thread.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

bool ZelkAlertWindowMessageBoxes::isDisplayPresent()
{
   #if JUCE_LINUX || JUCE_BSD
    // Without an X server JUCE finds no displays; asking first keeps it from trying windows.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;
   #endif

    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void ZelkAlertWindowMessageBoxes::showModalWarning (const juce::String& title, const juce::String& text)
{
   #if JUCE_MODAL_LOOPS_PERMITTED
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, text, "OK");
   #else
    // Without modal loops the box is shown asynchronously, so the call returns before the user
    // closes it.
    showAsyncWarning (title, text);
   #endif
}

void ZelkAlertWindowMessageBoxes::showAsyncWarning (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text, "OK");
}

bool ZelkAlertWindowMessageBoxes::showModalQuestion (const juce::String& title, const juce::String& text,
                                                     const juce::String& okText, const juce::String& cancelText,
                                                     juce::Component* dialogParent)
{
   #if JUCE_MODAL_LOOPS_PERMITTED
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, title, text,
                                               okText, cancelText, dialogParent, nullptr);
   #else
    // Without modal loops the question counts as cancelled.
    juce::ignoreUnused (title, text, okText, cancelText, dialogParent);
    return false;
   #endif
}

bool ZelkAlertWindowMessageBoxes::showModalTextDialog (const TextDialog& dialog, juce::String& enteredText)
{
   #if JUCE_MODAL_LOOPS_PERMITTED
    juce::AlertWindow window (dialog.title, dialog.message, juce::MessageBoxIconType::QuestionIcon,
                              dialog.associatedComponent);
    window.addTextEditor (dialog.fieldName, dialog.initialText, dialog.fieldLabel, false);
    window.addButton (dialog.okText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton (dialog.cancelText, 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The cancel button and Escape return 0, which gives false and leaves enteredText untouched.
    if (window.runModalLoop() == 0)
        return false;

    // The field is read back by the name it was added under, and only after OK (result 1).
    enteredText = window.getTextEditorContents (dialog.fieldName);
    return true;
   #else
    juce::ignoreUnused (dialog, enteredText);
    return false;
   #endif
}

bool ZelkAlertWindowMessageBoxes::postToMessageThread (std::function<void()> call)
{
    // This check comes first so that callAsync is never reached without a message queue.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return false;

    return juce::MessageManager::callAsync (std::move (call));
}
