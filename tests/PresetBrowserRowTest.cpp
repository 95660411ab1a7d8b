// The preset browser row on a real processor and real preset folders (in the test's HOME):
// layout, what it shows at construction, stepping, saving and its menu.

#include "DataDirectoryTestHelpers.h"
#include "PresetTestSupport.h"
#include "WidgetTestSupport.h"

#include "lookandfeel/ZelkComponentKeys.h"
#include "widgets/ZelkPresetGroupComponent.h"

using namespace widgettest;

namespace
{
// Collects item texts in index order, so a whole box can be compared with one expectation.
juce::StringArray itemsOf (const juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i));
    return items;
}

// Members are built in declaration order: the dialog recorder and its override come first, then
// the processor, the recording access wrapped around the processor's preset system, and the
// window. The row is declared last, so it is destroyed before all of them.
class PresetBrowserRow : public presettest::ProcessorPresetFixture
{
protected:
    /** Builds the row now, so that a test can prepare folders first. */
    ZelkPresetGroupComponent& makeRow (ZelkPresetUIAccess* rowAccess = nullptr)
    {
        // The name argument is not expected to become the component name (see the empty getName
        // check). Without rowAccess, the row works through the recording access, so its loads,
        // saves and folder requests are logged.
        row = std::make_unique<ZelkPresetGroupComponent> ("unused", rowAccess != nullptr ? rowAccess : &access);
        window.addAndMakeVisible (*row);
        // A 516 by 50 row inside the 520-wide window, matching the layout table below.
        row->setBounds (2, 10, 516, 50);
        return *row;
    }

    void clickOn (juce::Button& button)
    {
        window.pause();
        window.click (button, button.getLocalBounds().getCentre());
    }

    /** Lets the boxes' asynchronous notifications arrive. */
    static void settle() { runTicks (60); }

    juce::String parameterText (const char* id)
    {
        // Looks up the processor's displayed text for one parameter id.
        return presettest::parameterTexts (processor)[id];
    }

    /** Clicks the button the given number of times; the box's text after each click. */
    juce::StringArray walk (juce::Button& button, const juce::ComboBox& box, int clicks)
    {
        // One entry per click, read after the box's notifications have settled.
        juce::StringArray visited;

        for (int i = 0; i < clicks; ++i)
        {
            clickOn (button);
            settle();
            visited.add (box.getText());
        }

        return visited;
    }

    DialogBoxes dialogs;
    // Sends the row's message boxes to the dialogs recorder for the fixture's lifetime, with no
    // real windows.
    ZelkMessageBoxes::ScopedOverride dialogOverride { dialogs };
    QuorvaneAudioProcessor processor;
    // Records every load, save, save parent and folder request while passing the calls on to the
    // processor's preset system.
    RecordingPresetAccess access { *processor.getPresetSystem() };
    HeadlessWindow window { 520, 80 };
    // Empty until makeRow, so a test can prepare preset folders before the row reads them.
    std::unique_ptr<ZelkPresetGroupComponent> row;
};
} // namespace

TEST_F (PresetBrowserRow, LaysOutTenChildrenInOneRowAt516By50)
{
    auto& r = makeRow();
    // The pattern: an 8-pixel left margin, a 25-pixel arrow, a 156-pixel frame with its box inset
    // 3 pixels and 16 down, a second 25-pixel arrow, 5 pixels of gap, the preset group the same
    // way, then two 36-pixel square buttons 5 pixels apart starting at 430.
    const std::pair<juce::Component*, juce::Rectangle<int>> table[] {
        { &r.getGroupPrevButton(), { 8, 3, 25, 44 } },
        { &r.getGroupBoxFrame(), { 33, 0, 156, 50 } },
        { &r.getGroupBox(), { 36, 16, 150, 28 } },
        { &r.getGroupNextButton(), { 189, 3, 25, 44 } },
        { &r.getPresetPrevButton(), { 219, 3, 25, 44 } },
        { &r.getPresetBoxFrame(), { 244, 0, 156, 50 } },
        { &r.getPresetBox(), { 247, 16, 150, 28 } },
        { &r.getPresetNextButton(), { 400, 3, 25, 44 } },
        { &r.getSaveButton(), { 430, 7, 36, 36 } },
        { &r.getMenuButton(), { 471, 7, 36, 36 } },
    };

    for (auto& [child, bounds] : table)
        EXPECT_EQ (child->getBounds(), bounds) << child->getName();

    // One pixel stays free right of the menu button, before the 8-pixel margin.
    EXPECT_EQ (r.getWidth() - 8 - r.getMenuButton().getRight(), 1);

    // Saves a rendering of the row as an image.
    savePng (paintToImage (r), "PresetBrowserRow");
}

TEST_F (PresetBrowserRow, NarrowAndFlatRowsTakeOnlyWhatIsLeft)
{
    auto& r = makeRow();
    // Widths are handed out left to right until the 100-pixel row minus the 8-pixel right margin
    // runs out at 92. The group frame gets 92 - 33 = 59 and every later child gets zero width;
    // arrow heights shrink to 8 - 3 - 3 = 2.
    r.setSize (100, 8);

    EXPECT_EQ (r.getGroupPrevButton().getBounds(), juce::Rectangle<int> (8, 3, 25, 2));
    EXPECT_EQ (r.getGroupBoxFrame().getBounds(), juce::Rectangle<int> (33, 0, 59, 8));
    EXPECT_EQ (r.getGroupBox().getBounds(), juce::Rectangle<int> (36, 14, 53, 0));
    EXPECT_EQ (r.getGroupNextButton().getBounds(), juce::Rectangle<int> (92, 3, 0, 2));
    EXPECT_EQ (r.getSaveButton().getBounds(), juce::Rectangle<int> (92, 7, 0, 0));
    EXPECT_EQ (r.getPresetBox().getBounds(), juce::Rectangle<int> (95, 14, 0, 0));
}

TEST_F (PresetBrowserRow, IsBuiltFromStyledFramesIconButtonsAndTwoBoxesInMemberOrder)
{
    auto& r = makeRow();
    EXPECT_EQ (r.getName(), "");
    EXPECT_EQ (r.getText(), "");
    EXPECT_EQ ((int) r.getProperties()[ZelkGroupStyle], 2);

    // Child order is the order the children were added, so each frame sits behind the arrow and
    // box added after it.
    const juce::Component* expectedOrder[] { &r.getGroupBoxFrame(), &r.getGroupPrevButton(), &r.getGroupBox(),
                                             &r.getGroupNextButton(), &r.getPresetBoxFrame(), &r.getPresetPrevButton(),
                                             &r.getPresetBox(), &r.getPresetNextButton(), &r.getSaveButton(), &r.getMenuButton() };
    ASSERT_EQ (r.getNumChildComponents(), 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (r.getChildComponent (i), expectedOrder[i]) << i;
        EXPECT_TRUE (expectedOrder[i]->isVisible()) << i;
    }

    for (auto* frame : { &r.getGroupBoxFrame(), &r.getPresetBoxFrame() })
    {
        EXPECT_EQ ((int) frame->getProperties()[ZelkGroupStyle], 3);
        EXPECT_EQ (frame->getTextLabelPosition().getFlags(), juce::Justification::centred);
    }
    EXPECT_EQ (r.getGroupBoxFrame().getName(), "presetGroup");
    EXPECT_EQ (r.getGroupBoxFrame().getText(), "Group");
    EXPECT_EQ (r.getPresetBoxFrame().getName(), "preset");
    EXPECT_EQ (r.getPresetBoxFrame().getText(), "Preset");
    EXPECT_EQ (r.getGroupBox().getName(), "group");
    EXPECT_EQ (r.getPresetBox().getName(), "preset");
    EXPECT_FALSE (r.getGroupBox().isTextEditable());

    // Prev and next arrows share one type value per direction across both groups; all buttons use
    // colour 0 and no name.
    const std::pair<ZelkButton*, int> buttonTypes[] { { &r.getGroupPrevButton(), 1 }, { &r.getGroupNextButton(), 2 },
                                                      { &r.getPresetPrevButton(), 1 }, { &r.getPresetNextButton(), 2 },
                                                      { &r.getSaveButton(), 3 }, { &r.getMenuButton(), 6 } };
    for (auto& [button, type] : buttonTypes)
    {
        EXPECT_EQ ((int) button->getProperties()[ZelkButtonType], type);
        EXPECT_EQ ((int) button->getProperties()[ZelkButtonColour], 0);
        EXPECT_EQ (button->getName(), "");
    }
}

TEST_F (PresetBrowserRow, ShowsTheCurrentGroupAndPresetWithoutLoadingIt)
{
    auto& r = makeRow();
    settle();

    const auto groups = access.getPresetGroups();
    EXPECT_EQ (itemsOf (r.getGroupBox()), groups);
    EXPECT_EQ (groups, juce::StringArray ({ "Factory", "SyncBPM", "User" }));
    EXPECT_EQ (r.getGroupBox().getText(), "Factory");
    EXPECT_EQ (r.getGroupBox().getSelectedItemIndex(), groups.indexOf ("Factory"));
    // Item ids start at 1, since a ComboBox id of 0 means nothing is selected.
    EXPECT_EQ (r.getGroupBox().getItemId (0), 1);

    EXPECT_EQ (itemsOf (r.getPresetBox()), access.getPresetNames ("Factory"));
    EXPECT_EQ (r.getPresetBox().getNumItems(), 10);
    EXPECT_EQ (r.getPresetBox().getText(), "Ridororaduz");
    EXPECT_EQ (r.getPresetBox().getSelectedItemIndex(), access.getPresetNames ("Factory").indexOf ("Ridororaduz"));

    // The row only shows the current preset: no load ran, and the live parameters were left alone.
    EXPECT_TRUE (access.loads.isEmpty());
    // "Ridororaduz" switches the polarity on; the live parameters still hold their defaults.
    EXPECT_EQ (parameterText ("polarity"), "Off");
    EXPECT_TRUE (dialogs.warnings.isEmpty());
}

TEST_F (PresetBrowserRow, PresetStepsWrapAndLoadAtOnceAndAgainWhenTheBoxNotifies)
{
    struct Case { int startIndex, direction, expectedIndex; };
    const Case cases[] {
        { 9, 1, 0 },   // next on the last: the first
        { 0, -1, 9 },  // previous on the first: the last
        { 4, 1, 5 },
        { 4, -1, 3 },
        { -1, -1, 9 }, // nothing selected: previous takes the last,
        { -1, 1, 0 },  // next the first
    };

    auto& r = makeRow();
    auto& box = r.getPresetBox();

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.startIndex) + (c.direction > 0 ? " next" : " previous"));
        // Id 0 clears the selection, so index -1 covers stepping from no selection.
        if (c.startIndex < 0)
            box.setSelectedId (0, juce::dontSendNotification);
        else
            box.setSelectedItemIndex (c.startIndex, juce::dontSendNotification);
        access.loads.clear();

        // The click loads the new preset at once, and the box's change notification later loads it
        // a second time.
        clickOn (c.direction > 0 ? r.getPresetNextButton() : r.getPresetPrevButton());

        const auto expected = "Factory/" + box.getItemText (c.expectedIndex);
        EXPECT_EQ (box.getSelectedItemIndex(), c.expectedIndex);
        EXPECT_EQ (access.loads, juce::StringArray (expected));

        // Waits for the second, notification-driven load of the same preset.
        ASSERT_GE (testhelpers::pumpUntil ([&] { return access.loads.size() >= 2; }), 0.0);
        settle();
        EXPECT_EQ (access.loads, juce::StringArray (expected, expected));
    }
}

TEST_F (PresetBrowserRow, PresetStepsWalkTheNameOrderAndWrapWhateverOrderTheFilesWereWrittenIn)
{
    const auto group = presetsFolder().getChildFile ("Walk");
    ASSERT_TRUE (group.createDirectory());
    // Created in an order unlike the listed one, to show the list does not follow creation order.
    for (auto* name : { "Gamma", "_last", "alpha", "10 Ten", "Beta" })
        ASSERT_TRUE (group.getChildFile (juce::String (name) + ".zpf")
                         .replaceWithText ("<ZelkQuorvaneV1c><paramValues mix=\"40.00\"/></ZelkQuorvaneV1c>"));

    auto& r = makeRow();
    // The synchronous notification selects the group and fills the preset box before the next
    // line.
    r.getGroupBox().setText ("Walk", juce::sendNotificationSync);

    // Case is ignored, the digit name comes first, and the underscore name comes last.
    const juce::StringArray sorted { "10 Ten", "alpha", "Beta", "Gamma", "_last" };
    EXPECT_EQ (itemsOf (r.getPresetBox()), sorted);

    // Six clicks on five presets: the sixth wraps from "_last" to "10 Ten", and the previous-walk
    // that follows wraps back to "_last".
    EXPECT_EQ (walk (r.getPresetNextButton(), r.getPresetBox(), 6),
               juce::StringArray ({ "10 Ten", "alpha", "Beta", "Gamma", "_last", "10 Ten" }));
    EXPECT_EQ (walk (r.getPresetPrevButton(), r.getPresetBox(), 6),
               juce::StringArray ({ "_last", "Gamma", "Beta", "alpha", "10 Ten", "_last" }));
    EXPECT_EQ (access.getCurrentPresetName(), "_last");
    EXPECT_TRUE (dialogs.warnings.isEmpty());
}

TEST_F (PresetBrowserRow, GroupStepsWalkTheNameOrderWithUserLastAndWrap)
{
    for (auto* name : { "zeta", "Alpha", "10 Ten" })
        ASSERT_TRUE (presetsFolder().getChildFile (name).createDirectory());

    auto& r = makeRow();
    // Name order ignoring case, except that User is kept last even after "zeta".
    EXPECT_EQ (itemsOf (r.getGroupBox()), juce::StringArray ({ "10 Ten", "Alpha", "Factory", "SyncBPM", "zeta", "User" }));
    ASSERT_EQ (r.getGroupBox().getText(), "Factory");

    // From Factory, next walks through SyncBPM, zeta and User, then wraps to the start of the
    // list.
    EXPECT_EQ (walk (r.getGroupNextButton(), r.getGroupBox(), 6),
               juce::StringArray ({ "SyncBPM", "zeta", "User", "10 Ten", "Alpha", "Factory" }));
    EXPECT_EQ (walk (r.getGroupPrevButton(), r.getGroupBox(), 3),
               juce::StringArray ({ "Alpha", "10 Ten", "User" }));
}

TEST_F (PresetBrowserRow, SteppingToAPresetAppliesItsValues)
{
    auto& r = makeRow();
    const auto names = access.getPresetNames ("Factory");
    // Selects the entry just before Grotto, wrapping on ten items: if Grotto were index 0, this
    // selects 9, and next wraps to 0.
    r.getPresetBox().setSelectedItemIndex ((names.indexOf ("Grotto") + 9) % 10, juce::dontSendNotification);

    clickOn (r.getPresetNextButton());
    settle();

    EXPECT_EQ (r.getPresetBox().getText(), "Grotto");
    // Grotto's stored values replaced the defaults, so the step really applied the preset.
    EXPECT_EQ (parameterText ("mix"), "24.40");
    EXPECT_EQ (parameterText ("algorithm"), "Smooth Rand");
    EXPECT_EQ (access.getCurrentPresetName(), "Grotto");
}

TEST_F (PresetBrowserRow, EmptyGroupListsOneEntryWhoseLoadFailsOnceWhenTheSelectionStays)
{
    ASSERT_TRUE (presetsFolder().getChildFile ("Empty").createDirectory());
    auto& r = makeRow();
    r.getGroupBox().setText ("Empty", juce::sendNotificationSync);

    // A group with no files lists a single placeholder entry and selects nothing.
    EXPECT_EQ (itemsOf (r.getPresetBox()), juce::StringArray ("-EMPTY-"));
    EXPECT_EQ (r.getPresetBox().getSelectedItemIndex(), -1);

    // From nothing selected the selection changes: the failing load runs, and fails, twice.
    clickOn (r.getPresetNextButton());
    settle();
    EXPECT_EQ (access.loads, juce::StringArray ("Empty/-EMPTY-", "Empty/-EMPTY-"));
    EXPECT_EQ (dialogs.warnings, juce::StringArray ("Load fail: Could not load preset.", "Load fail: Could not load preset."));

    // With the one entry selected, the box does not notify: one load, one box.
    access.loads.clear();
    dialogs.warnings.clear();
    clickOn (r.getPresetPrevButton());
    settle();
    EXPECT_EQ (access.loads, juce::StringArray ("Empty/-EMPTY-"));
    EXPECT_EQ (dialogs.warnings.size(), 1);

    // Choosing the entry in the box loads it too.
    dialogs.warnings.clear();
    // Clears silently first, so the following selection is a real change and notifies
    // synchronously.
    r.getPresetBox().setSelectedId (0, juce::dontSendNotification);
    r.getPresetBox().setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (dialogs.warnings, juce::StringArray ("Load fail: Could not load preset."));
}

TEST_F (PresetBrowserRow, GroupStepsWrapListTheNewGroupWithNothingSelectedAndNeverLoad)
{
    auto& r = makeRow();
    auto& groups = r.getGroupBox();
    const auto groupNames = itemsOf (groups);
    const auto last = groupNames.size() - 1;
    const auto parametersBefore = presettest::parameterTexts (processor);

    struct Case { int startIndex, direction, expectedIndex; };
    // last is the final group index; the cases cover wrapping both ways and stepping from no
    // selection.
    const Case cases[] { { last, 1, 0 }, { 0, -1, last }, { 0, 1, 1 }, { -1, -1, last }, { -1, 1, 0 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.startIndex) + (c.direction > 0 ? " next" : " previous"));
        if (c.startIndex < 0)
            groups.setSelectedId (0, juce::dontSendNotification);
        else
            groups.setSelectedItemIndex (c.startIndex, juce::dontSendNotification);

        clickOn (c.direction > 0 ? r.getGroupNextButton() : r.getGroupPrevButton());

        const auto group = groupNames[c.expectedIndex];
        auto expectedNames = access.getPresetNames (group);
        // An empty group is listed with the placeholder entry only.
        if (expectedNames.isEmpty())
            expectedNames.add ("-EMPTY-");

        // The list is rebuilt at once, and again when the group box's notification arrives.
        for (const auto* when : { "at once", "after the notification" })
        {
            SCOPED_TRACE (when);
            EXPECT_EQ (groups.getSelectedItemIndex(), c.expectedIndex);
            EXPECT_EQ (itemsOf (r.getPresetBox()), expectedNames) << group;
            EXPECT_EQ (r.getPresetBox().getSelectedItemIndex(), -1);
            EXPECT_EQ (r.getPresetBox().getText(), "");
            settle();
        }
    }

    // Group steps never loaded a preset or changed a parameter in any case.
    EXPECT_TRUE (access.loads.isEmpty());
    EXPECT_EQ (presettest::parameterTexts (processor), parametersBefore);
    EXPECT_TRUE (dialogs.warnings.isEmpty());
}

TEST_F (PresetBrowserRow, SaveCancelledChangesNothing)
{
    auto& r = makeRow();
    // The recorder answers the name dialog with Cancel.
    dialogs.dialogAnswer = false;

    clickOn (r.getSaveButton());
    settle();

    ASSERT_EQ (dialogs.dialogs.size(), 1u);
    const auto& dialog = dialogs.dialogs[0];
    EXPECT_EQ (dialog.title, "Please choose a name...");
    EXPECT_EQ (dialog.message, "Your preset will be saved in the User folder, it will not overwrite any original preset.");
    EXPECT_EQ (dialog.fieldName, "name");
    EXPECT_EQ (dialog.fieldLabel, "Name:");
    EXPECT_EQ (dialog.initialText, "User Preset");
    EXPECT_EQ (dialog.okText, "Save");
    EXPECT_EQ (dialog.cancelText, "Cancel");
    // The dialog is tied to the row itself.
    EXPECT_EQ (dialog.associatedComponent, &r);

    EXPECT_TRUE (access.saves.isEmpty());
    EXPECT_TRUE (access.loads.isEmpty());
    EXPECT_EQ (presetsFolder().getChildFile ("User").getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_EQ (r.getGroupBox().getText(), "Factory");
    EXPECT_EQ (r.getPresetBox().getText(), "Ridororaduz");
}

TEST_F (PresetBrowserRow, SaveWritesAUserPresetSelectsItAndLoadsItOnceMoreWhenTheBoxNotifies)
{
    auto& r = makeRow();
    // A live change, so the saved file must carry 50.00 for mix.
    processor.mixParam->setValueNotifyingHost (0.5f);
    dialogs.dialogAnswer = true;
    dialogs.dialogText = "My Preset";

    clickOn (r.getSaveButton());

    EXPECT_EQ (access.saves, juce::StringArray ("My Preset"));
    ASSERT_EQ (access.saveParents.size(), 1u);
    EXPECT_EQ (access.saveParents[0], &r);
    EXPECT_TRUE (presetsFolder().getChildFile ("User/My Preset.zpf").existsAsFile());
    EXPECT_EQ (r.getGroupBox().getText(), "User");
    EXPECT_EQ (itemsOf (r.getPresetBox()), access.getPresetNames ("User"));
    EXPECT_EQ (r.getPresetBox().getText(), "My Preset");
    EXPECT_GE (r.getPresetBox().getSelectedItemIndex(), 0);
    // Saving selects the new preset without loading it straight away; the load arrives only with
    // the box's notification.
    EXPECT_TRUE (access.loads.isEmpty());

    ASSERT_GE (testhelpers::pumpUntil ([&] { return ! access.loads.isEmpty(); }), 0.0);
    settle();
    EXPECT_EQ (access.loads, juce::StringArray ("User/My Preset"));
    EXPECT_EQ (parameterText ("mix"), "50.00");
    EXPECT_TRUE (dialogs.questions.isEmpty());
}

TEST_F (PresetBrowserRow, SaveSelectsTheNewPresetWithANotificationOfItsOwn)
{
    // With nothing selected in the preset box, clearing it posts no notification, so the load
    // after a save can only come from selecting the saved preset.
    auto& r = makeRow();
    // Moves to the next group, whose preset list starts with nothing selected.
    clickOn (r.getGroupNextButton());
    settle();
    ASSERT_EQ (r.getPresetBox().getSelectedItemIndex(), -1);
    dialogs.dialogAnswer = true;
    dialogs.dialogText = "Second";

    clickOn (r.getSaveButton());
    settle();

    EXPECT_EQ (r.getPresetBox().getText(), "Second");
    EXPECT_EQ (access.loads, juce::StringArray ("User/Second"));
}

TEST_F (PresetBrowserRow, RefusedOverwriteSavesNothingAndReloadsTheCurrentPreset)
{
    const auto mine = presetsFolder().getChildFile ("User/Mine.zpf");
    const juce::String mineText ("<ZelkQuorvaneV1c><paramValues mix=\"70.00\"/></ZelkQuorvaneV1c>");
    ASSERT_TRUE (mine.replaceWithText (mineText));
    // Loads Grotto through the underlying system, so the recorder starts with no loads logged.
    access.real.loadPreset ("Factory", "Grotto");
    auto& r = makeRow();

    processor.mixParam->setValueNotifyingHost (0.9f);
    dialogs.dialogAnswer = true;
    dialogs.dialogText = "Mine";
    // The name dialog is accepted, but the overwrite question is answered no.
    dialogs.questionAnswer = false;

    clickOn (r.getSaveButton());
    settle();

    EXPECT_EQ (dialogs.questions, juce::StringArray ("File Already Exists"));
    EXPECT_EQ (presettest::readText (mine), mineText);
    EXPECT_EQ (r.getGroupBox().getText(), "Factory");
    EXPECT_EQ (r.getPresetBox().getText(), "Grotto");
    EXPECT_EQ (access.loads, juce::StringArray ("Factory/Grotto"));
    // The reload replaced the live value with the stored one.
    EXPECT_EQ (parameterText ("mix"), "24.40");
}

TEST_F (PresetBrowserRow, MenuOffersTheFolderAndTheFactoryResetInThisOrder)
{
    auto& r = makeRow();
    // The menu is built directly, so its items can be checked and triggered without opening a
    // popup.
    auto menu = r.createMenu();

    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        texts.add (item.text);
        EXPECT_TRUE (item.isEnabled);
        EXPECT_TRUE (item.action != nullptr);
        EXPECT_EQ (item.subMenu, nullptr);
    }
    EXPECT_EQ (texts, juce::StringArray ("Show preset folder", "Reset factory presets"));

    juce::PopupMenu::MenuItemIterator first (menu);
    ASSERT_TRUE (first.next());
    // The first item only asks for the folder; it loads nothing.
    first.getItem().action();
    EXPECT_EQ (access.folderRequests, 1);
    EXPECT_TRUE (access.loads.isEmpty());
}

TEST_F (PresetBrowserRow, ResetFactoryPresetsRewritesTheFilesWithoutAQuestionOrARefresh)
{
    // The reset needs the preset system itself behind the row, not a stand-in.
    auto& r = makeRow (processor.getPresetSystem());
    const auto grotto = presetsFolder().getChildFile ("Factory/Grotto.zpf");
    const auto wumphus = presetsFolder().getChildFile ("Factory/Wumphus.zpf");
    const auto original = presettest::readText (grotto);
    ASSERT_TRUE (grotto.replaceWithText ("changed"));
    ASSERT_TRUE (wumphus.deleteFile());
    // Created after the row was built, so the boxes do not list it; unchanged item lists after the
    // reset show the row did not rebuild them.
    ASSERT_TRUE (presetsFolder().getChildFile ("Later").createDirectory());

    const auto groupItems = itemsOf (r.getGroupBox());
    const auto presetItems = itemsOf (r.getPresetBox());
    const auto parametersBefore = presettest::parameterTexts (processor);

    auto menu = r.createMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    ASSERT_TRUE (it.next());
    ASSERT_EQ (it.getItem().text, "Reset factory presets");
    // Runs the second menu item's action directly.
    it.getItem().action();
    settle();

    // The changed file is restored and the deleted one rewritten, with no question asked and no
    // parameter change.
    EXPECT_EQ (presettest::readText (grotto), original);
    EXPECT_TRUE (wumphus.existsAsFile());
    EXPECT_TRUE (dialogs.questions.isEmpty());
    EXPECT_TRUE (dialogs.warnings.isEmpty());
    EXPECT_EQ (itemsOf (r.getGroupBox()), groupItems);
    EXPECT_EQ (itemsOf (r.getPresetBox()), presetItems);
    EXPECT_EQ (r.getPresetBox().getText(), "Ridororaduz");
    EXPECT_EQ (presettest::parameterTexts (processor), parametersBefore);
}
