/*
 * Tests the mailing-list invitation overlay: its email check and the message boxes it raises, the
 * three choices and the answer each one delivers, the form post to a loopback server and its
 * logging, the layout, the painting, and destruction while a post is still running. The fixture
 * plays the owner. It hides the overlay when asked and deletes it from inside the completion
 * callback, so each test also checks that the overlay survives being destroyed there. Message
 * boxes go to a recording fake and log lines to a capturing logger, so tests read what was shown
 * and logged instead of displaying anything.
 */
#include "mailinglist/MailingListInvite.h"
#include "net/RestCall.h"
#include "support/PluginSettings.h"
#include "widgets/CreateDrawableFromSvgText.h"

#include "CapturingLogger.h"
#include "DataDirectoryTestHelpers.h"
#include "LoopbackHttpServer.h"
#include "PresetTestSupport.h"

#include "QuorvaneBinaryData.h"

#include <gtest/gtest.h>

using nettest::CapturingLogger;
using nettest::LoopbackHttpServer;
using testhelpers::pumpMessages;
using testhelpers::pumpUntil;

namespace
{
/** Plays the owner: hides the overlay in onHide, records the answer and deletes it in onDone. */
class MailingListInviteTest : public ::testing::Test
{
protected:
    // The server must be listening before the endpoint key is pointed at its base URL, so every
    // post from an overlay created afterwards lands there. The default answer is a 200 whose short
    // body the logging test expects to see again.
    void SetUp() override
    {
        ASSERT_TRUE (server.isRunning());
        server.setAnswer ({ 200, "OK", {}, "subscribed" });
        settings.propertiesFile.setValue (settings.subscriptionEndpointKey, server.getBaseUrl());
        createInvite();
    }

    // The overlay is deleted first and the loop pumped afterwards, so any completion a worker
    // queued runs with nothing left to act on. When a test already saw the completion, invite is
    // already empty and reset does nothing.
    void TearDown() override
    {
        invite.reset();
        // Whatever a worker might still deliver must find nothing to touch.
        pumpMessages (20);
    }

    // The completion records the flag and whether a subscription was under way, then deletes the
    // overlay from inside its own callback. That is why later checks expect invite to be null
    // after completion, and why a loop that needs a fresh overlay calls this again.
    void createInvite()
    {
        invite = std::make_unique<MailingListInvite> (
            [this] {
                ++hideCalls;
                invite->setVisible (false);
            },
            [this] (bool doNotShowAgain) {
                answers.push_back (doNotShowAgain);
                subscribingAtCompletion = invite->isSubscribing();
                invite.reset();
            },
            settings);
        invite->setSize (520, 600);
        invite->setVisible (true);
    }

    // triggerClick alone may leave work posted to the message queue; pumping a few rounds lets the
    // click's handlers, and any boxes they raise, run before the test looks.
    void click (juce::Button& button)
    {
        button.triggerClick();
        pumpMessages (20);
    }

    /** Runs the message loop until the overlay has completed; false when it never did. */
    bool waitForCompletion (int timeoutMs = 20000)
    {
        // pumpUntil reports a negative value when the condition never held within the time-out,
        // hence the comparison with zero.
        return pumpUntil ([this] { return ! answers.empty(); }, timeoutMs) >= 0.0;
    }

    // The fake hands over the boxes recorded so far, so each call sees only those shown since the
    // previous one; tests rely on this to tie a box to a single step.
    std::vector<presettest::RecordedBox> takeBoxes() { return boxes.take(); }

    // Members are built in declaration order. The folder therefore exists before settings read its
    // path, and the fake boxes exist before the override that routes message boxes to them for the
    // fixture's lifetime.
    presettest::TempFolder folder;
    PluginSettings settings { folder.getFile() };
    LoopbackHttpServer server;
    CapturingLogger logger;
    presettest::FakeMessageBoxes boxes;
    ZelkMessageBoxes::ScopedOverride boxOverride { boxes };

    // Emptied by the completion callback; a test that needs the overlay after a completion has to
    // create it again.
    std::unique_ptr<MailingListInvite> invite;
    int hideCalls = 0;
    std::vector<bool> answers;
    // Sampled inside the completion, before the overlay is deleted, since afterwards there is
    // nothing left to ask.
    bool subscribingAtCompletion = false;
};

// These are the two texts the invalid-email box can carry; table rows point at them to say which
// message a bad address earns.
const juce::String domainMessage ("Email address domain malformed.");
const juce::String multipleMessage ("Email address contains multiple '@' signs");
} // namespace

// The table shows how far the check goes. More than one '@' yields the multiple-sign message even
// when the domain is also bad, as for "a@@". A single '@' with a dot somewhere after it passes,
// even with no local part, only a dot, blanks around the address or a blank inside the domain.
// Anything else, the empty string included, gets the domain message.
TEST_F (MailingListInviteTest, TheEmailTestNamesTheProblemInAnAsynchronousInvalidEmailBox)
{
    const struct
    {
        const char* text;
        bool valid;
        const juce::String* message;
    } cases[] {
        { "", false, &domainMessage },
        { "nobody", false, &domainMessage },
        { "ann.lee", false, &domainMessage },
        { "ann@example", false, &domainMessage },
        { "ann.lee@localhost", false, &domainMessage },
        { "a@b@c.d", false, &multipleMessage },
        { "a@@", false, &multipleMessage },
        { "a@b.c@", false, &multipleMessage },
        { "ann@example.org", true, nullptr },
        { "@example.org", true, nullptr },
        { "a@.", true, nullptr },
        { "  ann@example.org  ", true, nullptr },
        { "ann@ex ample.org", true, nullptr },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.text + "\"");

        // With the second argument false the result is the same but no box appears. With true, an
        // invalid address raises exactly one informational box, not a question, titled for the
        // invalid email.
        EXPECT_EQ (isValidEmail (c.text, false), c.valid);
        EXPECT_TRUE (takeBoxes().empty());

        EXPECT_EQ (isValidEmail (c.text, true), c.valid);
        const auto shown = takeBoxes();

        if (c.valid)
        {
            EXPECT_TRUE (shown.empty());
        }
        else
        {
            ASSERT_EQ (shown.size(), 1u);
            EXPECT_EQ (shown[0].title, "Invalid Email");
            EXPECT_EQ (shown[0].text, *c.message);
            EXPECT_FALSE (shown[0].isQuestion);
        }
    }
}

// The field starts empty, so yes fails the check: one box, no hide, and the overlay stays visible
// and is neither subscribing nor flagged. Pumping for a while proves nothing arrives late and no
// request is sent. Once the address is valid, the same button hides the overlay at once and
// completes with true after exactly one post.
TEST_F (MailingListInviteTest, YesWithAnInvalidAddressKeepsTheOverlayUntilTheAddressIsCorrected)
{
    click (invite->yesButton);

    const auto shown = takeBoxes();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].text, domainMessage);
    EXPECT_EQ (hideCalls, 0);
    EXPECT_TRUE (invite->isVisible());
    EXPECT_FALSE (invite->isSubscribing());
    EXPECT_FALSE (invite->getDoNotShowAgain());

    pumpMessages (200);
    EXPECT_TRUE (answers.empty());
    EXPECT_EQ (server.getNumRequests(), 0u);

    invite->emailEditor.setText ("ann@example.org");
    click (invite->yesButton);
    EXPECT_EQ (hideCalls, 1);
    ASSERT_TRUE (waitForCompletion());
    EXPECT_EQ (answers, std::vector<bool> { true });
    EXPECT_EQ (server.getNumRequests(), 1u);
    EXPECT_TRUE (takeBoxes().empty());
}

// Each row picks its button through a function, so one table covers all choices. The answer is the
// do-not-show-again flag: later gives false, never and yes give true. Only never with an invalid
// address empties the field before the hide. Only yes is still subscribing when the completion
// runs, and only yes sends a request.
TEST_F (MailingListInviteTest, EachChoiceHidesSetsItsFlagsPostsOnlyForYesAndCompletesWithItsAnswer)
{
    const struct
    {
        const char* name;
        juce::Button* (*button) (MailingListInvite&);
        const char* email;
        bool subscribes, answer;
        const char* emailAfterwards;
    } cases[] {
        { "later", [] (MailingListInvite& i) -> juce::Button* { return &i.laterButton; }, "ann@example.org", false, false, "ann@example.org" },
        { "later, invalid address", [] (MailingListInvite& i) -> juce::Button* { return &i.laterButton; }, "nobody", false, false, "nobody" },
        { "never, invalid address", [] (MailingListInvite& i) -> juce::Button* { return &i.neverButton; }, "nobody", false, true, "" },
        { "never, valid address", [] (MailingListInvite& i) -> juce::Button* { return &i.neverButton; }, "ann@example.org", false, true, "ann@example.org" },
        { "yes", [] (MailingListInvite& i) -> juce::Button* { return &i.yesButton; }, "ann@example.org", true, true, "ann@example.org" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        answers.clear();
        hideCalls = 0;
        const auto requestsBefore = server.getNumRequests();

        // The previous row's completion deleted the overlay.
        if (invite == nullptr)
            createInvite();

        invite->emailEditor.setText (c.email);
        // The pointer is taken before the click, and the replacement handler repeats the fixture's
        // count and hide, so the remaining checks still hold.
        auto* emailField = &invite->emailEditor;
        juce::String emailAfterwards;
        // The field is read when the choice is handled, before the completion deletes the overlay.
        invite->onHide = [&, emailField] {
            ++hideCalls;
            emailAfterwards = emailField->getText();
            invite->setVisible (false);
        };

        c.button (*invite)->triggerClick();
        ASSERT_TRUE (waitForCompletion());

        EXPECT_EQ (hideCalls, 1);
        EXPECT_EQ (emailAfterwards, c.emailAfterwards);
        EXPECT_EQ (subscribingAtCompletion, c.subscribes);
        EXPECT_EQ (answers, std::vector<bool> { c.answer });
        // The fixture's completion deleted the overlay, so a null pointer shows the completion ran
        // in that callback and the overlay survived being destroyed there.
        EXPECT_EQ (invite, nullptr);
        // Counted as a difference because the server keeps its total across rows.
        EXPECT_EQ (server.getNumRequests() - requestsBefore, c.subscribes ? 1u : 0u);
        EXPECT_TRUE (takeBoxes().empty());
    }
}

// Handling the choice hides the overlay and sets the flag at once, but the answer travels through
// the message loop, so nothing is recorded right after the call.
TEST_F (MailingListInviteTest, TheAnswerArrivesAsynchronouslyAfterTheChoice)
{
    invite->onLaterClicked();
    EXPECT_EQ (hideCalls, 1);
    EXPECT_FALSE (invite->isVisible());
    EXPECT_FALSE (invite->getDoNotShowAgain());
    EXPECT_TRUE (answers.empty());

    ASSERT_TRUE (waitForCompletion());
    EXPECT_EQ (answers, std::vector<bool> { false });
}

TEST_F (MailingListInviteTest, TheFormPostsItsSixFieldsInOrderToTheConfiguredEndpoint)
{
    // Setting the key before createInvite means the new overlay sees the configured signature
    // instead of the built-in one.
    settings.propertiesFile.setValue (settings.subscriptionSignatureKey, "abcdefgh");
    createInvite();

    invite->firstNameEditor.setText ("Ann Marie");
    invite->lastNameEditor.setText ("O'Neil");
    invite->emailEditor.setText ("ann.lee+list@example.org");
    invite->onYesClicked();

    // Both flags are set synchronously by the call, before any network traffic.
    EXPECT_TRUE (invite->isSubscribing());
    EXPECT_TRUE (invite->getDoNotShowAgain());
    ASSERT_TRUE (waitForCompletion());

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    // The path is appended to the configured base URL.
    EXPECT_EQ (requests[0].requestLine, "POST /zelkdsp/qvsubscribe/ HTTP/1.1");
    EXPECT_EQ (requests[0].header ("Content-Type"), "application/x-www-form-urlencoded");
    // Fields come in the order email, source, accepted, signature, first name, last name, each
    // percent-encoded: '+' becomes %2B, '@' becomes %40, a blank becomes %20 and the apostrophe
    // becomes %27.
    EXPECT_EQ (requests[0].body, "email=ann.lee%2Blist%40example.org&source=Quorvane&accepted=true"
                                 "&signature=abcdefgh&firstname=Ann%20Marie&lastname=O%27Neil");
}

// With no signature key configured, a built-in value is posted. Blank name fields still appear,
// each with nothing after its '='.
TEST_F (MailingListInviteTest, EmptyNameFieldsArePostedAsEmptyValuesWithTheBuiltInSignature)
{
    invite->emailEditor.setText ("ann@example.org");
    invite->onYesClicked();
    ASSERT_TRUE (waitForCompletion());

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].body, "email=ann%40example.org&source=Quorvane&accepted=true"
                                 "&signature=qvmelrok&firstname=&lastname=");
}

TEST_F (MailingListInviteTest, AnAnswerWithStatus200IsReportedAndItsBodyLoggedOnceMoreOnItsOwn)
{
    invite->emailEditor.setText ("ann@example.org");
    invite->onYesClicked();
    ASSERT_TRUE (waitForCompletion());

    // There are ten lines: the call's report with the URL, status, content type, request body and
    // response body, then a separate line break and the response body on its own. The signature in
    // the logged request body is replaced by eight asterisks.
    const auto lines = logger.take();
    ASSERT_EQ (lines.size(), 10u);
    EXPECT_EQ (lines[0], "URL                 :  " + server.getBaseUrl() + "/zelkdsp/qvsubscribe/");
    EXPECT_EQ (lines[2], "Status code         :  200");
    EXPECT_EQ (lines[4], "Content-Type        :  application/x-www-form-urlencoded");
    EXPECT_EQ (lines[5], "Request entity body :  email=ann%40example.org&source=Quorvane&accepted=true"
                         "&signature=********&firstname=&lastname=");
    EXPECT_EQ (lines[7], "Response Body       :  subscribed");
    EXPECT_EQ (lines[8], "\r\n");
    EXPECT_EQ (lines[9], "subscribed");

    // Every line is searched for the built-in signature text, not only the body line.
    for (auto& line : lines)
        EXPECT_FALSE (line.contains ("qvmelrok")) << "the signature reached the log";
}

// Whatever happens to the post, the completion still answers true and no box is shown. A 404 and
// the two connection failures each log a nine-line report, the failures with status 0. A 201 logs
// nothing at all.
TEST_F (MailingListInviteTest, AFailedPostIsOnlyLoggedAndStillCompletesWithTrue)
{
    const struct
    {
        const char* name;
        LoopbackHttpServer::Behaviour behaviour;
        int status;
        bool refused;
        juce::String statusLine;
    } cases[] {
        { "404", LoopbackHttpServer::Behaviour::answer, 404, false, "Status code         :  404" },
        { "201", LoopbackHttpServer::Behaviour::answer, 201, false, {} },
        { "closed without answer", LoopbackHttpServer::Behaviour::closeWithoutAnswer, 200, false, "Status code         :  0" },
        { "refused", LoopbackHttpServer::Behaviour::answer, 200, true, "Status code         :  0" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        answers.clear();
        server.setBehaviour (c.behaviour);
        server.setAnswer ({ c.status, "Whatever", {}, "body text" });
        // For the refused row the endpoint points at a local port where nothing listens, so the
        // connection fails before any request reaches the server.
        settings.propertiesFile.setValue (settings.subscriptionEndpointKey,
                                          c.refused ? "http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort())
                                                    : server.getBaseUrl());
        // Each row gets a fresh overlay, and the log is emptied of whatever earlier rows or the
        // construction left.
        createInvite();
        logger.take();

        invite->emailEditor.setText ("ann@example.org");
        invite->onYesClicked();
        ASSERT_TRUE (waitForCompletion());
        EXPECT_EQ (answers, std::vector<bool> { true });

        // Only the report of the failed call (none for a success that is not 200); the body is not read here.
        const auto lines = logger.take();

        if (c.statusLine.isEmpty())
        {
            EXPECT_TRUE (lines.empty());
        }
        else
        {
            ASSERT_EQ (lines.size(), 9u);
            EXPECT_EQ (lines[2], c.statusLine);
        }

        EXPECT_TRUE (takeBoxes().empty());
    }
}

TEST_F (MailingListInviteTest, OnlyTheEmailFieldChecksItsTextWhenItLosesTheFocus)
{
    // Calls focusLost directly instead of moving the real keyboard focus, which would need a
    // window on screen.
    const auto loseFocus = [] (juce::TextEditor& editor) { editor.focusLost (juce::Component::focusChangedByMouseClick); };

    invite->firstNameEditor.setText ("x");
    invite->lastNameEditor.setText ("y");
    invite->emailEditor.setText ("nobody");

    // The name fields hold text the email check would reject, yet losing their focus raises no
    // box.
    loseFocus (invite->firstNameEditor);
    loseFocus (invite->lastNameEditor);
    pumpMessages (50);
    EXPECT_TRUE (takeBoxes().empty());

    loseFocus (invite->emailEditor);
    EXPECT_TRUE (takeBoxes().empty()) << "JUCE reports the focus loss as a later message";
    pumpMessages (50);
    auto shown = takeBoxes();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].title, "Invalid Email");
    EXPECT_EQ (shown[0].text, domainMessage);

    // The text is read when the notification arrives, not when the focus moved.
    invite->emailEditor.setText ("a@b@c");
    loseFocus (invite->emailEditor);
    invite->emailEditor.setText ("ann@example.org");
    pumpMessages (50);
    EXPECT_TRUE (takeBoxes().empty());

    // With no change between the focus loss and the pump, the queued check sees the double '@' and
    // names it.
    invite->emailEditor.setText ("a@b@c");
    loseFocus (invite->emailEditor);
    pumpMessages (50);
    shown = takeBoxes();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].text, multipleMessage);

    // Nothing else follows from a failed check.
    EXPECT_EQ (hideCalls, 0);
    EXPECT_TRUE (answers.empty());
    // The rejected text stays in the field as typed.
    EXPECT_EQ (invite->emailEditor.getText(), "a@b@c");
}

// The panel is a fixed 500 by 320 placed at ((width − 500) / 2, (height − 320) / 2) in integer
// division, which truncates toward zero. So 520 x 600 gives (10, 140), 521 x 601 still gives (10,
// 140), and 401 x 301 gives (−49, −9), with the panel overhanging the overlay. Every other
// rectangle is checked relative to that corner.
TEST_F (MailingListInviteTest, TheLayoutCentresTheFixedPanelInTheOwnersArea)
{
    struct Case
    {
        int width, height, x0, y0;
    };

    for (auto& c : { Case { 520, 600, 10, 140 }, Case { 521, 601, 10, 140 }, Case { 401, 301, -49, -9 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        invite->setSize (c.width, c.height);
        const auto x0 = c.x0, y0 = c.y0;

        EXPECT_EQ (invite->panelArea, juce::Rectangle<float> ((float) x0, (float) y0, 500.0f, 320.0f));
        // The logo box ends at x0 + 480, 20 in from the panel's right edge, matching the title's
        // 20-pixel margin on the left.
        EXPECT_EQ (invite->logoArea, juce::Rectangle<float> ((float) x0 + 338, (float) y0 + 20, 142.0f, 32.0f));
        EXPECT_EQ (invite->titleArea, juce::Rectangle<int> (x0 + 20, y0 + 20, 230, 32));
        EXPECT_EQ (invite->textArea, juce::Rectangle<int> (x0 + 20, y0 + 52, 460, 78));

        const juce::Label* labels[] = { &invite->firstNameLabel, &invite->lastNameLabel, &invite->emailLabel };
        const juce::TextEditor* editors[] = { &invite->firstNameEditor, &invite->lastNameEditor, &invite->emailEditor };

        for (int row = 0; row < 3; ++row)
        {
            // Rows are 30 high on a pitch of 38, starting 140 below the panel top. Labels are 75
            // wide, and editors run from x0 + 101 to the same right margin.
            EXPECT_EQ (labels[row]->getBounds(), juce::Rectangle<int> (x0 + 20, y0 + 140 + 38 * row, 75, 30));
            EXPECT_EQ (editors[row]->getBounds(), juce::Rectangle<int> (x0 + 101, y0 + 140 + 38 * row, 379, 30));
        }

        // Never sits at the left margin; later and yes sit at the right, 10 apart.
        EXPECT_EQ (invite->neverButton.getBounds(), juce::Rectangle<int> (x0 + 20, y0 + 268, 120, 32));
        EXPECT_EQ (invite->laterButton.getBounds(), juce::Rectangle<int> (x0 + 230, y0 + 268, 120, 32));
        EXPECT_EQ (invite->yesButton.getBounds(), juce::Rectangle<int> (x0 + 360, y0 + 268, 120, 32));
    }
}

// Checks captions, colours, hints and child order. The never button's fill and the email editor's
// outline both have an ARGB of zero.
TEST_F (MailingListInviteTest, TheChildrenCarryTheirTextsColoursAndHints)
{
    EXPECT_EQ (invite->yesButton.caption, "Yes, please");
    EXPECT_EQ (invite->yesButton.fillColour, juce::Colour (0xff9bc6e2));
    EXPECT_EQ (invite->yesButton.textColour, juce::Colour (0xff101010));
    EXPECT_EQ (invite->laterButton.caption, "Later");
    EXPECT_EQ (invite->laterButton.fillColour, juce::Colour (0xffa0a0a0));
    EXPECT_EQ (invite->laterButton.textColour, juce::Colour (0xff202020));
    EXPECT_EQ (invite->neverButton.caption, "Do not show again");
    EXPECT_EQ (invite->neverButton.fillColour.getARGB(), 0u);
    EXPECT_EQ (invite->neverButton.textColour, juce::Colour (0xff9bc6e2));

    EXPECT_EQ (invite->firstNameLabel.getText(), "First name");
    EXPECT_EQ (invite->lastNameLabel.getText(), "Last name");
    EXPECT_EQ (invite->emailLabel.getText(), "Email");
    EXPECT_EQ (invite->emailLabel.findColour (juce::Label::textColourId), juce::Colour (0xfff0f0f0));

    EXPECT_EQ (invite->firstNameEditor.getTextToShowWhenEmpty(), "First Name");
    EXPECT_EQ (invite->lastNameEditor.getTextToShowWhenEmpty(), "Last Name");
    EXPECT_EQ (invite->emailEditor.getTextToShowWhenEmpty(), "Email address");
    EXPECT_EQ (invite->emailEditor.findColour (juce::TextEditor::outlineColourId).getARGB(), 0u);
    EXPECT_TRUE (invite->emailEditor.getFont().isBold());
    EXPECT_FALSE (invite->emailEditor.isMultiLine());

    // Buttons first, in the order yes, later, never; they are children of the overlay.
    EXPECT_EQ (invite->getIndexOfChildComponent (&invite->yesButton), 0);
    EXPECT_EQ (invite->getIndexOfChildComponent (&invite->laterButton), 1);
    EXPECT_EQ (invite->getIndexOfChildComponent (&invite->neverButton), 2);
    EXPECT_FALSE (invite->isOpaque());
}

namespace
{
// Compares each of the four channels separately against the tolerance, so colours that differ only
// by rounding still match.
bool closeTo (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getAlpha() - b.getAlpha()) <= tolerance && std::abs (a.getRed() - b.getRed()) <= tolerance
           && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Counts pixels in the rectangle whose brightness exceeds one half, as a sign that light text was
// drawn there. The area is half-open: x runs from getX to getRight − 1.
int countBrightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                ++count;

    return count;
}
} // namespace

TEST_F (MailingListInviteTest, PaintingDimsTheEditorAndDrawsThePanelTitleTextAndCentredLogo)
{
    // Cleared to transparent and the same size as the overlay, so pixel coordinates equal overlay
    // coordinates.
    juce::Image image (juce::Image::ARGB, 520, 600, true);
    {
        juce::Graphics g (image);
        invite->paintEntireComponent (g, true);
    }

    // The rendering is also written beside the test executable as a PNG, replacing an older one,
    // for a person to look at; no check reads it back.
    const auto png = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                         .getParentDirectory()
                         .getChildFile ("MailingListInvite.png");
    png.deleteFile();
    {
        juce::FileOutputStream out (png);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // The wash over the whole overlay, the panel over it.
    EXPECT_TRUE (closeTo (image.getPixelAt (2, 2), juce::Colour (0xc0111111), 1));
    EXPECT_TRUE (closeTo (image.getPixelAt (517, 597), juce::Colour (0xc0111111), 1));
    // (12, 142) and (507, 457) lie just inside the panel corners (10, 140) and (509, 459); (9,
    // 300) lies just left of the panel, still in the wash.
    EXPECT_EQ (image.getPixelAt (12, 142).getARGB(), 0xff202020u);
    EXPECT_EQ (image.getPixelAt (507, 457).getARGB(), 0xff202020u);
    EXPECT_TRUE (closeTo (image.getPixelAt (9, 300), juce::Colour (0xc0111111), 1));

    // Light text in the title and description boxes, none in the gap between title and logo.
    EXPECT_GT (countBrightPixels (image, { 30, 160, 230, 32 }), 100);
    EXPECT_GT (countBrightPixels (image, { 30, 192, 460, 78 }), 300);
    // The gap runs from x 262 to 345, after the title box ends at 260 and before the logo box
    // starts at 348.
    EXPECT_EQ (countBrightPixels (image, { 262, 160, 84, 32 }), 0);

    // The logo scaled uniformly into its box and centred: compare with the logo drawn by hand.
    auto logo = createDrawableFromSvgText (juce::String::fromUTF8 (QuorvaneBinary::MailingListLogo_svg,
                                                                   QuorvaneBinary::MailingListLogo_svgSize));
    ASSERT_NE (logo, nullptr);
    const auto bounds = logo->getDrawableBounds();
    ASSERT_FALSE (bounds.isEmpty());
    const juce::Rectangle<float> box (348.0f, 160.0f, 142.0f, 32.0f);
    // The expected logo repeats the fit by hand. s is the smaller of the two box-to-bounds ratios,
    // so the whole drawing fits, and tx and ty centre the scaled drawing while cancelling the
    // drawable's own origin. For example, a 284 by 20 drawing gets s = min (0.5, 1.6) = 0.5,
    // becomes 142 by 10 and is shifted 11 down.
    const auto s = juce::jmin (box.getWidth() / bounds.getWidth(), box.getHeight() / bounds.getHeight());
    const auto tx = box.getX() + (box.getWidth() - s * bounds.getWidth()) / 2 - s * bounds.getX();
    const auto ty = box.getY() + (box.getHeight() - s * bounds.getHeight()) / 2 - s * bounds.getY();

    juce::Image expected (juce::Image::ARGB, 520, 600, true);
    {
        juce::Graphics g (expected);
        g.fillAll (juce::Colour (0xff202020));
        logo->draw (g, 1.0f, juce::AffineTransform::scale (s).translated (tx, ty));
    }

    // Scans rows 158 to 191 and columns 300 to 508, which cover the logo box, with a tolerance of
    // 2. Counting non-background pixels in the expected image guards against a logo that draws
    // nothing, where both images would agree trivially.
    int differing = 0, logoPixels = 0;

    for (int y = 158; y < 192; ++y)
    {
        for (int x = 300; x < 509; ++x)
        {
            if (! closeTo (image.getPixelAt (x, y), expected.getPixelAt (x, y), 2))
                ++differing;

            if (expected.getPixelAt (x, y) != juce::Colour (0xff202020))
                ++logoPixels;
        }
    }

    EXPECT_EQ (differing, 0);
    EXPECT_GT (logoPixels, 500);
}

// With the server stalled, the request never ends on its own. Destruction must cut it short rather
// than wait, the server must see the client close the connection, and no completion may arrive
// afterwards.
TEST_F (MailingListInviteTest, DestroyingTheOverlayDuringAStalledPostAbandonsItPromptlyWithoutCompletion)
{
    server.setBehaviour (LoopbackHttpServer::Behaviour::stall);
    invite->emailEditor.setText ("ann@example.org");
    invite->onYesClicked();
    EXPECT_EQ (hideCalls, 1);

    // Waits until the request has reached the server, so the destruction happens mid-request.
    ASSERT_GE (pumpUntil ([this] { return server.getNumRequests() == 1; }, 10000), 0.0);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    invite.reset();
    const auto destructionMs = juce::Time::getMillisecondCounterHiRes() - start;

    // Waiting for the request's 15 s time-out would keep a closing editor hanging.
    EXPECT_LT (destructionMs, RestCall::defaultConnectionTimeoutMs / 3);
    EXPECT_GE (pumpUntil ([this] { return server.clientClosedStalledConnection(); }, 5000), 0.0)
        << "the request was not abandoned";

    pumpMessages (300);
    EXPECT_TRUE (answers.empty());
}

// Covers three moments: just after yes while the post starts, just after later before the queued
// answer is delivered, and after the post has finished while its completion is still queued. In
// each case, deleting the overlay must keep the answer from reaching the owner.
TEST_F (MailingListInviteTest, DestroyingTheOverlayRightAfterYesOrBeforeItsCompletionDeliversNothing)
{
    invite->emailEditor.setText ("ann@example.org");
    invite->onYesClicked();
    invite.reset();
    pumpMessages (300);
    EXPECT_TRUE (answers.empty());

    createInvite();
    invite->onLaterClicked();
    invite.reset();
    pumpMessages (100);
    EXPECT_TRUE (answers.empty());

    // A post that has finished but whose completion is still queued.
    createInvite();
    invite->emailEditor.setText ("ann@example.org");
    const auto requestsBefore = server.getNumRequests();
    invite->onYesClicked();
    ASSERT_TRUE (server.waitForRequests (requestsBefore + 1, 10000));
    // The message loop does not run meanwhile, so the worker's completion stays queued.
    ASSERT_TRUE (invite->waitForThreadToExit (10000));
    // isUpdatePending confirms the completion is queued, so deleting the overlay has to withdraw
    // it.
    EXPECT_TRUE (invite->isUpdatePending());
    invite.reset();
    pumpMessages (100);
    EXPECT_TRUE (answers.empty());
}
