#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The maker's logo, drawn from the embedded SVG artwork scaled to fit and centred; a click on
    the logo opens the maker's web page in the default browser.

    Message thread only.
*/
class ZelkLogo : public juce::Component
{
public:
    ZelkLogo();
    ~ZelkLogo() override;

    /** The page a click opens. */
    const juce::URL& getWebPage() const noexcept { return webPage; }

    /** The artwork; null when the embedded SVG text did not parse. */
    juce::Drawable* getLogoDrawable() const noexcept { return logoDrawable.get(); }

    /** The transform that draws artwork with the given bounds into a width x height area:
        scaled to fill it in one direction, keeping proportions, and centred in the other.
        The identity for empty bounds.
    */
    static juce::AffineTransform fitTransform (juce::Rectangle<float> drawableBounds, float width, float height);

    /** Opens the web page; the default launches the system's browser. Replaceable so that tests
        can click the logo without starting one.
    */
    std::function<void (const juce::URL&)> openWebPage = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    //==============================================================================
    /** @internal */
    void mouseDown (const juce::MouseEvent& event) override;
    /** @internal */
    void paint (juce::Graphics& g) override;
    /** @internal */
    void resized() override;

private:
    juce::URL webPage;
    std::unique_ptr<juce::Drawable> logoDrawable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelkLogo)
};
