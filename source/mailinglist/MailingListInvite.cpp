/*
 * Runs the mailing-list invitation overlay. resized centres the 500 x 320 panel and lays out the
 * fields and buttons, and paint draws the dimmed backdrop, panel, title, logo and description.
 * Each button handler records subscribe and doNotShowAgain, and closeAfterChoice then hides the
 * overlay and either starts the worker or queues completion at once. The worker posts the form
 * built from copies taken on the message thread, then queues completion, which hands
 * doNotShowAgain to onDone. postLock, runningCall and abandoned let the destructor cancel a
 * running post and stop completion from being queued.
 */
#include "MailingListInvite.h"

#include "lookandfeel/StylePalette.h"
#include "net/RestCall.h"
#include "presets/ZelkMessageBoxes.h"
#include "support/PluginSettings.h"
#include "widgets/CreateDrawableFromSvgText.h"

#include "QuorvaneBinaryData.h"

namespace
{
const juce::Colour lightText { 0xfff0f0f0 };
const juce::Colour hintText { 0x80ffffff };

const juce::String titleText { "Join the mailing list?" };
const juce::String descriptionText { "There's a new, bigger Quorvane coming.\n"
                                     "We'll send you a special offer when it's ready.\n"
                                     "Unsubscribe at any time. Your details will only be used for this list." };
} // namespace

bool isValidEmail (const juce::String& text, bool showAlert)
{
    const auto domain = text.fromFirstOccurrenceOf ("@", false, false);
    juce::String problem;

    if (domain.containsChar ('@'))
        problem = "Email address contains multiple '@' signs";
    else if (! domain.containsChar ('.'))
        problem = "Email address domain malformed.";
    else
        return true;

    if (showAlert)
        ZelkMessageBoxes::getInstance().showWarningAsync ("Invalid Email", problem);

    return false;
}

//==============================================================================
MailingListInvite::MailingListInvite (std::function<void()> hideCallback, std::function<void (bool)> doneCallback,
                                      const PluginSettings& settings)
    : juce::Thread ("MailingListApply"),
      onHide (std::move (hideCallback)),
      onDone (std::move (doneCallback)),
      yesButton ("Yes, please", StylePalette::nearBlack, StylePalette::accentBlue),
      laterButton ("Later", StylePalette::panelDark, StylePalette::greyLight),
      neverButton ("Do not show again", StylePalette::accentBlue, juce::Colours::transparentBlack),
      firstNameLabel ({}, "First name"),
      lastNameLabel ({}, "Last name"),
      emailLabel ({}, "Email"),
      logo (createDrawableFromSvgText (juce::String::fromUTF8 (QuorvaneBinary::MailingListLogo_svg,
                                                               QuorvaneBinary::MailingListLogo_svgSize))),
      endpoint (settings.getSubscriptionEndpoint()),
      signature (settings.getSubscriptionSignature())
{
    // Both callbacks are later called without a null test, in closeAfterChoice and
    // handleAsyncUpdate.
    jassert (onHide != nullptr && onDone != nullptr);

    yesButton.onClick = [this] { onYesClicked(); };
    neverButton.onClick = [this] { onNeverClicked(); };
    laterButton.onClick = [this] { onLaterClicked(); };

    addAndMakeVisible (yesButton);
    addAndMakeVisible (laterButton);
    addAndMakeVisible (neverButton);

    setUpEditor (firstNameEditor);
    setUpEditor (lastNameEditor);
    setUpEditor (emailEditor);
    setPlaceholders();

    // Only the focus loss is used: textEditorFocusLost checks the address. The listener is removed
    // in the destructor.
    emailEditor.addListener (this);

    setUpLabel (firstNameLabel);
    setUpLabel (lastNameLabel);
    setUpLabel (emailLabel);
}

MailingListInvite::~MailingListInvite()
{
    {
        // From here on the worker neither starts a request nor completes; a running request is
        // cancelled, so the wait below is short instead of lasting up to the request's time-out.
        const std::lock_guard<std::mutex> lock (postLock);
        abandoned = true;

        if (runningCall != nullptr)
            runningCall->cancel();
    }

    // juce::Thread's destructor would wait for the worker anyway; waiting here keeps the members
    // it reads alive until it has ended.
    waitForThreadToExit (-1);

    emailEditor.removeListener (this);
    logo.reset();
}

void MailingListInvite::setUpEditor (juce::TextEditor& editor)
{
    editor.setFont (juce::Font (16.0f, juce::Font::bold));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (editor);
}

void MailingListInvite::setPlaceholders()
{
    firstNameEditor.setTextToShowWhenEmpty ("First Name", hintText);
    lastNameEditor.setTextToShowWhenEmpty ("Last Name", hintText);
    emailEditor.setTextToShowWhenEmpty ("Email address", hintText);
}

void MailingListInvite::setUpLabel (juce::Label& label)
{
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, lightText);
    label.setFont (juce::Font (16.0f, juce::Font::plain));
    addAndMakeVisible (label);
}

//==============================================================================
void MailingListInvite::paint (juce::Graphics& g)
{
    // Dims the whole overlay; only panelArea, set by resized, gets the panel colour.
    g.fillAll (StylePalette::overlayDim);

    g.setColour (StylePalette::panelDark);
    g.fillRoundedRectangle (panelArea, 2.5f);

    g.setColour (lightText);
    g.setFont (juce::Font (26.0f, juce::Font::bold));
    g.drawFittedText (titleText, titleArea, juce::Justification::centredLeft, 1);

    // The panel is drawn without a logo when no drawable was made from the embedded SVG text.
    if (logo != nullptr)
        logo->drawWithin (g, logoArea, juce::RectanglePlacement::centred, 1.0f);

    g.setFont (juce::Font (17.0f, juce::Font::plain));
    g.drawFittedText (descriptionText, textArea, juce::Justification::centredLeft, 3);
}

void MailingListInvite::resized()
{
    // Centres the panel: an 800 x 600 overlay gives x0 = 150 and y0 = 140. An overlay smaller than
    // 500 x 320 gives negative offsets and clips the panel.
    const auto x0 = (getWidth() - 500) / 2;
    const auto y0 = (getHeight() - 320) / 2;

    panelArea = juce::Rectangle<int> (x0, y0, 500, 320).toFloat();
    logoArea = juce::Rectangle<int> (x0 + 338, y0 + 20, 142, 32).toFloat();
    titleArea = { x0 + 20, y0 + 20, 230, 32 };
    textArea = { x0 + 20, y0 + 52, 460, 78 };

    juce::Label* labels[] = { &firstNameLabel, &lastNameLabel, &emailLabel };
    juce::TextEditor* editors[] = { &firstNameEditor, &lastNameEditor, &emailEditor };

    // Rows start at y0 + 140 and are 38 pixels apart, so row 2 (email) spans y0 + 216 to y0 + 246,
    // above the buttons at y0 + 268.
    for (int row = 0; row < 3; ++row)
    {
        const auto y = y0 + 140 + 38 * row;
        labels[row]->setBounds (x0 + 20, y, 75, 30);
        editors[row]->setBounds (x0 + 101, y, 379, 30);
    }

    neverButton.setBounds (x0 + 20, y0 + 268, 120, 32);
    laterButton.setBounds (x0 + 230, y0 + 268, 120, 32);
    yesButton.setBounds (x0 + 360, y0 + 268, 120, 32);
}

//==============================================================================
void MailingListInvite::onYesClicked()
{
    // An invalid address shows the alert and leaves the overlay open with nothing recorded.
    if (! isValidEmail (emailEditor.getText(), true))
        return;

    subscribe = true;
    doNotShowAgain = true;
    // Copied here on the message thread; run reads only these copies.
    postedEmail = emailEditor.getText();
    postedFirstName = firstNameEditor.getText();
    postedLastName = lastNameEditor.getText();
    closeAfterChoice();
}

void MailingListInvite::onLaterClicked()
{
    subscribe = false;
    doNotShowAgain = false;
    closeAfterChoice();
}

void MailingListInvite::onNeverClicked()
{
    // An invalid or empty address is cleared, with a change notification and no alert.
    if (! isValidEmail (emailEditor.getText(), false))
        emailEditor.setText ({}, true);

    subscribe = false;
    doNotShowAgain = true;
    closeAfterChoice();
}

void MailingListInvite::closeAfterChoice()
{
    // Hiding comes first, so the overlay disappears while the post may still be running.
    onHide();

    // A worker that cannot be started must not leave the invitation unanswered forever.
    if (! subscribe || ! startThread())
        triggerAsyncUpdate();
}

// Runs on every focus loss of the email field, so leaving it empty also shows the malformed-domain
// alert.
void MailingListInvite::textEditorFocusLost (juce::TextEditor& editor)
{
    if (&editor == &emailEditor)
        isValidEmail (emailEditor.getText(), true);
}

//==============================================================================
void MailingListInvite::run()
{
    // Keys ignore case; the fields go into the body in the order they are set here.
    juce::StringPairArray form (true);
    form.set ("email", postedEmail);
    form.set ("source", "Quorvane");
    // closeAfterChoice starts the worker only after subscribe became true, so this sends "true".
    form.set ("accepted", subscribe ? "true" : "false");
    form.set ("signature", signature);
    form.set ("firstname", postedFirstName);
    form.set ("lastname", postedLastName);

    // The call lives on this thread's stack, so runningCall must be cleared before the call ends.
    // The form constructor adds the form Content-Type.
    RestCall call (endpoint + subscriptionPath, {}, {}, form);

    {
        const std::lock_guard<std::mutex> lock (postLock);

        // If the destructor's locked block has already run, the worker returns here before any
        // network access; otherwise the destructor will find runningCall and cancel it.
        if (abandoned)
            return;

        runningCall = &call;
    }

    // Any other status, a cancelled call included, skips the body; execute has already logged
    // failures.
    if (call.execute() == 200)
    {
        const auto body = call.getResponse();
        juce::Logger::writeToLog (body);
    }

    // Cleared under the lock before the call leaves scope, so the destructor never cancels a
    // destroyed call.
    const std::lock_guard<std::mutex> lock (postLock);
    runningCall = nullptr;

    // After abandonment no completion is queued, so onDone is never called for an overlay being
    // destroyed.
    if (! abandoned)
        triggerAsyncUpdate();
}

void MailingListInvite::handleAsyncUpdate()
{
    // The owner deletes this overlay inside onDone, callback member included: call a copy.
    const auto done = onDone;
    // Read before the call, while the overlay still exists.
    const auto answer = doNotShowAgain;
    done (answer);
}
