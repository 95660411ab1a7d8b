#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ZelkButton.h"
#include "ZelkGroupComponent.h"
#include "presets/ZelkPresetUIAccess.h"

/** The preset browser row: the preset groups in one box and the chosen group's presets in a
    second, each between a previous and a next button, then a save button and a menu button.

    Everything goes through the preset system's UI access. The group list is read once, at
    construction; the boxes change only through the row's own controls. Choosing a preset in
    its box, or stepping to one, loads it; stepping through groups never loads anything.

    The look and feel draws the row as group style 2 and its two frames as style 3. Message
    thread only; presetAccess is not owned and must outlive the row.
*/
class ZelkPresetGroupComponent : public juce::GroupComponent,
                                 public juce::Button::Listener,
                                 public juce::ComboBox::Listener
{
public:
    /** Lists the groups, shows the current preset's group and the current preset without
        loading anything. folderPath is kept but not used.
    */
    ZelkPresetGroupComponent (const juce::String& folderPath, ZelkPresetUIAccess* presetAccess);

    /** Deletes the children, the menu button first. */
    ~ZelkPresetGroupComponent() override;

    /** Rebuilds the preset box from the group box's group, with nothing selected; a group
        without presets lists the single entry "-EMPTY-".
    */
    void refreshPresetList();

    /** The menu button's menu: "Show preset folder" and "Reset factory presets", each with its
        action. The button shows it without blocking; nothing is refreshed after an action.
    */
    juce::PopupMenu createMenu();

    //==============================================================================
    juce::ComboBox& getGroupBox() noexcept { return groupBox; }
    juce::ComboBox& getPresetBox() noexcept { return presetBox; }
    ZelkGroupComponent& getGroupBoxFrame() noexcept { return groupBoxFrame; }
    ZelkGroupComponent& getPresetBoxFrame() noexcept { return presetBoxFrame; }
    ZelkButton& getGroupPrevButton() noexcept { return groupPrevButton; }
    ZelkButton& getGroupNextButton() noexcept { return groupNextButton; }
    ZelkButton& getPresetPrevButton() noexcept { return presetPrevButton; }
    ZelkButton& getPresetNextButton() noexcept { return presetNextButton; }
    ZelkButton& getSaveButton() noexcept { return saveButton; }
    ZelkButton& getMenuButton() noexcept { return menuButton; }

    //==============================================================================
    /** @internal */
    void resized() override;
    /** @internal */
    void buttonClicked (juce::Button* button) override;
    /** @internal */
    void comboBoxChanged (juce::ComboBox* box) override;

private:
    void savePreset();
    void showMenu();
    void stepGroup (int direction);
    void stepPreset (int direction);

    /** The index one step from the box's selection, wrapping; with nothing selected, the
        first (forward) or the last (backward) item.
    */
    static int steppedIndex (const juce::ComboBox& box, int direction);

    ZelkGroupComponent groupBoxFrame { "presetGroup", "Group" };
    ZelkButton groupPrevButton { "", 1 };
    juce::ComboBox groupBox { "group" };
    ZelkButton groupNextButton { "", 2 };
    ZelkGroupComponent presetBoxFrame { "preset", "Preset" };
    ZelkButton presetPrevButton { "", 1 };
    juce::ComboBox presetBox { "preset" };
    ZelkButton presetNextButton { "", 2 };
    ZelkButton saveButton { "", 3 };
    ZelkButton menuButton { "", 6 };
    juce::String folderPath;
    ZelkPresetUIAccess* presetAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelkPresetGroupComponent)
};
