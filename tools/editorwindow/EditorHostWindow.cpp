#include "EditorHostWindow.h"

std::unique_ptr<EditorHostWindow> EditorHostWindow::open (juce::AudioProcessor& plugin, juce::String& error)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        error = "There is no display to open the editor on";
        return {};
    }

    if (! plugin.hasEditor())
    {
        error = "The plug-in has no editor";
        return {};
    }

    // createEditorIfNeeded would hand out the editor another window owns.
    if (plugin.getActiveEditor() != nullptr)
    {
        error = "The plug-in's editor is open already";
        return {};
    }

    auto* editor = plugin.createEditorIfNeeded();
    if (editor == nullptr)
    {
        error = "The plug-in created no editor";
        return {};
    }

    error.clear();
    return std::unique_ptr<EditorHostWindow> (new EditorHostWindow (plugin.getName(), editor));
}

EditorHostWindow::EditorHostWindow (const juce::String& title, juce::AudioProcessorEditor* editor)
    : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::closeButton, true)
{
    // The window manager's frame, where there is one, stays outside the captured area.
    setUsingNativeTitleBar (true);
    // Only the plug-in's view decides its size; the window just follows it.
    setResizable (false, false);
    setContentOwned (editor, true);

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        setTopLeftPosition (display->userArea.getCentre() - getLocalBounds().getCentre());

    keepOnScreen();

    // The native title bar recreated the window above; this is the one that will show.
    if (auto* peer = getPeer())
        capture = std::make_unique<XWindowCapture> (*peer);

    setVisible (true);
}

EditorHostWindow::~EditorHostWindow()
{
    // Deletes the editor while its window is still on the desktop, as the view expects.
    clearContentComponent();
    capture.reset();
}

juce::AudioProcessorEditor& EditorHostWindow::getEditor() const
{
    auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (getContentComponent());
    jassert (editor != nullptr);
    return *editor;
}

juce::Rectangle<int> EditorHostWindow::getPluginViewBounds() const
{
    auto& editor = getEditor();

    // JUCE's VST3 editor holds the plug-in's window in its one child, an XEmbedComponent.
    if (auto* embedded = editor.getChildComponent (0))
        return embedded->getBounds();

    return editor.getLocalBounds();
}

juce::Rectangle<int> EditorHostWindow::requestEditorSize (int width, int height)
{
    auto& editor = getEditor();
    editor.setSize (width, height);

    // A view that cannot be resized keeps its size, but JUCE leaves the editor at the size
    // asked for, with an empty band around the plug-in's window: take the view's size back.
    const auto view = getPluginViewBounds();
    if (view.getWidth() != editor.getWidth() || view.getHeight() != editor.getHeight())
        editor.setSize (view.getWidth(), view.getHeight());

    return editor.getLocalBounds();
}

void EditorHostWindow::setEditorScale (float scale)
{
    getEditor().setScaleFactor (scale);
}

juce::Image EditorHostWindow::captureEditor (juce::String& error)
{
    if (capture == nullptr)
    {
        error = "The window has no X window to read";
        return {};
    }

    return capture->capture (getEditor(), error);
}

bool EditorHostWindow::capturesOffscreen() const noexcept
{
    return capture != nullptr && capture->keepsOffscreenCopy();
}

void EditorHostWindow::closeButtonPressed() {}

void EditorHostWindow::resized()
{
    juce::DocumentWindow::resized();
    keepOnScreen();
}

void EditorHostWindow::keepOnScreen()
{
    auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return;

    // The bottom and right edges give way first: the top left, with the editor's title and
    // menus, stays visible when the window is larger than the display.
    const auto area = display->userArea;
    const auto x = juce::jmax (area.getX(), juce::jmin (getX(), area.getRight() - getWidth()));
    const auto y = juce::jmax (area.getY(), juce::jmin (getY(), area.getBottom() - getHeight()));

    if (x != getX() || y != getY())
        setTopLeftPosition (x, y);
}
