#pragma once

#include "MailingListButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <mutex>

class PluginSettings;
class RestCall;

/** Tests an e-mail address: valid when the part after the first "@" holds no further "@" and at
    least one ".". When it is not valid and showAlert is true, an asynchronous "Invalid Email"
    warning names the problem (the function does not wait for it). Message thread when showAlert.
*/
bool isValidEmail (const juce::String& text, bool showAlert);

/** The overlay that invites the user to join the maker's mailing list.

    It dims its whole area and shows a centred 500 x 320 panel with a title, the logo, a
    description, three labelled fields (first name, last name, e-mail) and three buttons.
    An accepted choice calls onHide at once; "Yes, please" (with a valid address) then posts the
    subscription form once from the worker thread "MailingListApply", the other two post nothing.
    Every accepted choice ends with onDone (doNotShowAgain) on the message thread, where the owner
    stores the answer and deletes the overlay. The user never sees the outcome of the post: it is
    only logged.

    Message thread only, except run(). Destroying the overlay while its post runs abandons the
    post: the request is cancelled, onDone is never called and the destructor returns promptly.
*/
class MailingListInvite final : public juce::Component,
                                public juce::AsyncUpdater,
                                public juce::Thread,
                                public juce::TextEditor::Listener
{
public:
    /** Both callbacks must hold a callable. The subscription endpoint (scheme and host) and the
        form's signature token are read from the settings now.
    */
    MailingListInvite (std::function<void()> onHide, std::function<void (bool)> onDone,
                       const PluginSettings& settings);

    ~MailingListInvite() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** "Yes, please": proceeds only with a valid address (else shows the "Invalid Email" box). */
    void onYesClicked();
    /** "Later": completes with false, posts nothing. */
    void onLaterClicked();
    /** "Do not show again": empties an invalid address, completes with true, posts nothing. */
    void onNeverClicked();

    /** Tests the e-mail field's text, with the alert, when that field lost the focus. */
    void textEditorFocusLost (juce::TextEditor& editor) override;

    /** The worker: posts the form once, then completes (unless the overlay is being destroyed). */
    void run() override;

    /** The completion: calls onDone and touches nothing of the overlay afterwards. */
    void handleAsyncUpdate() override;

    /** True only after an accepted "Yes, please". */
    bool isSubscribing() const noexcept    { return subscribe; }
    /** The answer handed to onDone. */
    bool getDoNotShowAgain() const noexcept { return doNotShowAgain; }

    /** The path the form is posted to under the endpoint. */
    static constexpr const char* subscriptionPath = "/zelkdsp/qvsubscribe/";

    std::function<void()> onHide;
    std::function<void (bool)> onDone;

    juce::Rectangle<float> panelArea, logoArea;
    juce::Rectangle<int> titleArea, textArea;

    MailingListButton yesButton, laterButton, neverButton;
    juce::Label firstNameLabel, lastNameLabel, emailLabel;
    juce::TextEditor firstNameEditor, lastNameEditor, emailEditor;

private:
    void setUpEditor (juce::TextEditor& editor);
    void setPlaceholders();
    void setUpLabel (juce::Label& label);
    void closeAfterChoice();

    bool subscribe = false;
    bool doNotShowAgain = false;
    std::unique_ptr<juce::Drawable> logo;

    // Copied on the message thread before the worker starts; the worker reads only these.
    const juce::String endpoint, signature;
    juce::String postedEmail, postedFirstName, postedLastName;

    // The destructor reaches the worker's running request only under this lock.
    std::mutex postLock;
    RestCall* runningCall = nullptr;
    bool abandoned = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MailingListInvite)
};
