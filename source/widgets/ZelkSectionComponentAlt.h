#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The titled panel behind a section of the editor: a faint fill with the title in a tab at
    the left, the right or the middle of its top edge. It only paints; the section's controls
    are its siblings. No outline and no tab background are drawn: the tab only places the title.

    Message thread only.
*/
class ZelkSectionComponentAlt : public juce::Component
{
public:
    /** titleJustification chooses the tab's side: Justification::left (1), Justification::right
        (2), anything else centred. colour is kept but not drawn.
    */
    ZelkSectionComponentAlt (const juce::String& title, int titleJustification, juce::Colour colour);

    ~ZelkSectionComponentAlt() override;

    /** Where the title is drawn; empty until the first resize. */
    juce::Rectangle<int> getTextArea() const noexcept { return textArea; }

    /** The area the fill covers; empty until the first resize. */
    juce::Rectangle<float> getFillArea() const noexcept { return fillArea; }

    /** The colour given at construction. */
    juce::Colour getColour() const noexcept { return colour; }

    //==============================================================================
    /** @internal */
    void paint (juce::Graphics& g) override;
    /** @internal */
    void resized() override;

private:
    juce::String title;
    int titleJustification;
    juce::Colour colour;
    juce::Font titleFont;
    juce::Rectangle<int> textArea;
    juce::Rectangle<float> fillArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelkSectionComponentAlt)
};
