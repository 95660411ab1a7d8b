/*
 * Builds the preset browser row and sends its button and combo box events to the preset UI access.
 * The constructor fills the group box once and selects the current group synchronously, and
 * comboBoxChanged then fills the preset box. After that, the boxes change only through the row's
 * own controls. Loading happens in comboBoxChanged whenever the preset box has a selection, so
 * stepping, saving and choosing a preset all end there, sometimes more than once. The layout is a
 * run of fixed-width columns cut from the left.
 */
#include "ZelkPresetGroupComponent.h"

#include "lookandfeel/ZelkComponentKeys.h"
#include "presets/ZelkMessageBoxes.h"
#include "presets/ZelkPresetSystem.h"

ZelkPresetGroupComponent::ZelkPresetGroupComponent (const juce::String& folderPathToKeep, ZelkPresetUIAccess* presetAccessToUse)
    : juce::GroupComponent ({}, {}),
      folderPath (folderPathToKeep),
      presetAccess (presetAccessToUse)
{
    jassert (presetAccess != nullptr);
    getProperties().set (ZelkGroupStyle, 2);

    const auto addButton = [this] (ZelkButton& button)
    {
        addAndMakeVisible (button);
        button.addListener (this);
    };

    const auto addBox = [this] (juce::ComboBox& box)
    {
        addAndMakeVisible (box);
        box.addListener (this);
    };

    const auto addFrame = [this] (ZelkGroupComponent& frame)
    {
        addAndMakeVisible (frame);
        frame.setTextLabelPosition (juce::Justification::centred);
    };

    // Each frame is added before its box, so the box sits above the frame in z-order and is drawn
    // over it.
    addFrame (groupBoxFrame);
    addButton (groupPrevButton);
    addBox (groupBox);
    addButton (groupNextButton);
    addFrame (presetBoxFrame);
    addButton (presetPrevButton);
    addBox (presetBox);
    addButton (presetNextButton);
    addButton (saveButton);
    addButton (menuButton);

    // Item IDs start at 1 because a ComboBox treats ID 0 as no item.
    groupBox.addItemList (presetAccess->getPresetGroups(), 1);

    // Selecting the group fills the preset list at once (through comboBoxChanged); the current
    // preset is then only shown, not loaded.
    groupBox.setText (presetAccess->getCurrentPresetGroup(), juce::sendNotificationSync);
    presetBox.setText (presetAccess->getCurrentPresetName(), juce::dontSendNotification);
}

ZelkPresetGroupComponent::~ZelkPresetGroupComponent() = default;

//==============================================================================
void ZelkPresetGroupComponent::refreshPresetList()
{
    const auto group = groupBox.getText();

    // Async: a pending notification finds no selection and loads nothing.
    presetBox.clear (juce::sendNotificationAsync);

    auto names = presetAccess->getPresetNames (group);

    if (names.isEmpty())
        names.add ("-EMPTY-");

    presetBox.addItemList (names, 1);
}

juce::PopupMenu ZelkPresetGroupComponent::createMenu()
{
    juce::PopupMenu menu;
    auto* access = presetAccess;

    menu.addItem ("Show preset folder", [access] { access->showPresetFolder(); });
    menu.addItem ("Reset factory presets", [access]
    {
        // The reset runs only when the access object really is the full preset system; with any
        // other implementation of the access, this item does nothing.
        if (auto* system = dynamic_cast<ZelkPresetSystem*> (access))
            system->extractFactoryPresets();
    });

    return menu;
}

//==============================================================================
void ZelkPresetGroupComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &groupBox)
        refreshPresetList();
    else if (box == &presetBox && presetBox.getSelectedItemIndex() != -1)
        presetAccess->loadPreset (groupBox.getText(), presetBox.getText());
}

void ZelkPresetGroupComponent::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        savePreset();
    else if (button == &menuButton)
        showMenu();
    else if (button == &groupPrevButton)
        stepGroup (-1);
    else if (button == &groupNextButton)
        stepGroup (1);
    else if (button == &presetPrevButton)
        stepPreset (-1);
    else if (button == &presetNextButton)
        stepPreset (1);
}

void ZelkPresetGroupComponent::savePreset()
{
    ZelkMessageBoxes::TextDialog dialog;
    dialog.title = "Please choose a name...";
    dialog.message = "Your preset will be saved in the User folder, it will not overwrite any original preset.";
    dialog.fieldName = "name";
    dialog.fieldLabel = "Name:";
    dialog.initialText = "User Preset";
    dialog.okText = "Save";
    dialog.cancelText = "Cancel";
    dialog.associatedComponent = this;

    juce::String name;

    if (! ZelkMessageBoxes::getInstance().runTextDialog (dialog, name))
        return;

    // The row itself is passed to saveUserPreset. The group and preset shown afterwards are read
    // back from the access, not taken from name.
    presetAccess->saveUserPreset (name, this);

    // Set without notification, so the list is rebuilt by the explicit call below rather than by
    // comboBoxChanged.
    groupBox.setText (presetAccess->getCurrentPresetGroup(), juce::dontSendNotification);
    refreshPresetList();

    // Selecting the saved (or, after a refused overwrite, the current) preset loads it once more
    // when the notification arrives.
    presetBox.setText (presetAccess->getCurrentPresetName(), juce::sendNotificationAsync);
}

void ZelkPresetGroupComponent::showMenu()
{
    // withDeletionCheck drops the menu's result if the row is deleted while the menu is open.
    createMenu().showMenuAsync (juce::PopupMenu::Options().withDeletionCheck (*this));
}

int ZelkPresetGroupComponent::steppedIndex (const juce::ComboBox& box, int direction)
{
    // Example with three items: selection 2 stepping forward gives 3, which wraps to 0; no
    // selection (-1) stepping backward gives -2, which wraps to 2.
    auto index = box.getSelectedItemIndex() + direction;

    if (index < 0)
        index = box.getNumItems() - 1;
    else if (index >= box.getNumItems())
        index = 0;

    return index;
}

void ZelkPresetGroupComponent::stepGroup (int direction)
{
    // The box's own notification rebuilds the list again later; neither loads a preset.
    groupBox.setSelectedItemIndex (steppedIndex (groupBox, direction), juce::sendNotification);
    refreshPresetList();
}

void ZelkPresetGroupComponent::stepPreset (int direction)
{
    // Loads now and, when the selection changed, again when the box's notification arrives.
    presetBox.setSelectedItemIndex (steppedIndex (presetBox, direction), juce::sendNotification);
    presetAccess->loadPreset (groupBox.getText(), presetBox.getText());
}

//==============================================================================
void ZelkPresetGroupComponent::resized()
{
    const auto height = getHeight();
    // Columns are cut left to right from an area inset 8 pixels on each side. The fixed widths add
    // up to 499, so below a width of 515 the rightmost columns shrink, down to zero.
    auto area = juce::Rectangle<int> (8, 0, juce::jmax (0, getWidth() - 16), height);

    const auto place = [&] (juce::Component& child, int width, int y, int childHeight)
    {
        const auto column = area.removeFromLeft (width);
        child.setBounds (column.getX(), y, column.getWidth(), juce::jmax (0, childHeight));
    };

    // Example at height 40: the box starts 16 pixels down, is 18 high, and sits 3 pixels inside
    // each side of its frame.
    const auto placeBoxInFrame = [height] (juce::ComboBox& box, const juce::Component& frame)
    {
        const auto top = juce::jmin (10, height);
        box.setBounds (frame.getX() + 3, top + 6, juce::jmax (0, frame.getWidth() - 6), juce::jmax (0, height - top - 12));
    };

    place (groupPrevButton, 25, 3, height - 6);
    place (groupBoxFrame, 156, 0, height);
    place (groupNextButton, 25, 3, height - 6);
    area.removeFromLeft (5);
    place (presetPrevButton, 25, 3, height - 6);
    place (presetBoxFrame, 156, 0, height);
    place (presetNextButton, 25, 3, height - 6);
    area.removeFromLeft (5);
    place (saveButton, 36, 7, height - 14);
    area.removeFromLeft (5);
    place (menuButton, 36, 7, height - 14);

    // Boxes are placed after their frames because each one reads its frame's final position.
    placeBoxInFrame (groupBox, groupBoxFrame);
    placeBoxInFrame (presetBox, presetBoxFrame);
}
