// Opens the plug-in's editor through its VST3 view in a real desktop window while audio runs
// on a separate thread, lets the message loop run, and saves a screenshot of the window.

#include "BackgroundAudioThread.h"
#include "EditorHostWindow.h"
#include "HostedQuorvane.h"
#include "LenientXErrorHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <set>

namespace
{
// The plug-in is loaded with the same rate and block size that the background audio thread then
// drives it with.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// The message loop runs this long after each step that changes the window (opening, scaling,
// resizing, closing), so the plug-in can paint or resize before the next step reads its state.
constexpr int settleMilliseconds = 300;

const char* const usage =
    "Usage: QuorvaneEditorShot <bundle.vst3> --output shot.png [--seconds 2]\n"
    "                          [--size WIDTHxHEIGHT] [--scale FACTOR]\n"
    "\n"
    "  --output FILE    where to write the PNG screenshot of the editor window\n"
    "  --seconds N      how long the editor stays open before the screenshot (default 2)\n"
    "  --size WxH       ask the plug-in's view for this editor size, as a host frame does;\n"
    "                   a view that cannot be resized by the host keeps its size\n"
    "  --scale F        hand the view a content scale factor (0.25 to 4); the plug-in resizes\n"
    "                   its own view and the window follows\n"
    "\n"
    "Needs an X display (DISPLAY), for example under xvfb-run. Stereo noise at 48 kHz is\n"
    "processed in 512-sample blocks on a separate thread the whole time.\n";

// Filled by parseOptions. A zero size and a zero scale mean the option was not given; this cannot
// clash with a real value, since parseSize accepts only 1 and up and --scale only 0.25 and up.
struct Options
{
    juce::File bundle;
    juce::File output;
    double seconds = 2.0;
    juce::Point<int> size;
    float scale = 0.0f;
};

// Relative paths are taken from the working directory; getChildFile returns an absolute path as it
// is.
juce::File resolvePath (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

bool parseSize (const juce::String& text, juce::Point<int>& size)
{
    // The split ignores case, so "800X600" reads as 800 by 600. Text with no x leaves the height
    // part empty and is refused.
    const auto width = text.upToFirstOccurrenceOf ("x", false, true);
    const auto height = text.fromFirstOccurrenceOf ("x", false, true);

    // Allowing at most five digits keeps getIntValue from overflowing before the range check
    // below: "99999" parses to 99999 and is refused only by the 8192 limit.
    if (! width.containsOnly ("0123456789") || ! height.containsOnly ("0123456789")
        || width.isEmpty() || height.isEmpty() || width.length() > 5 || height.length() > 5)
        return false;

    // size is written even when the range check then fails; the caller stops on false, so that
    // value goes unused.
    size = { width.getIntValue(), height.getIntValue() };
    return size.x >= 1 && size.y >= 1 && size.x <= 8192 && size.y <= 8192;
}

/** Reads the command line; returns false with a message on anything it does not understand. */
bool parseOptions (const juce::StringArray& args, Options& options, juce::String& error)
{
    // The bundle is positional and must come first; every later argument is an option followed by
    // its value.
    if (args.isEmpty() || args[0].startsWith ("--"))
    {
        error = "The first argument must be the plug-in bundle.";
        return false;
    }

    options.bundle = resolvePath (args[0]);

    for (int i = 1; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Every option takes a value, so an option given as the last argument fails here. A
        // repeated option overwrites its earlier value.
        if (i + 1 >= args.size())
        {
            error = "Missing value after " + arg;
            return false;
        }

        const auto value = args[++i];

        if (arg == "--output")
        {
            options.output = resolvePath (value);
        }
        else if (arg == "--seconds")
        {
            // Text that is not a number reads as 0 and fails the check. The negated form also
            // refuses NaN, since every comparison with NaN is false.
            options.seconds = value.getDoubleValue();
            if (! (options.seconds > 0.0 && options.seconds <= 600.0))
                error = "The editor stays open for more than 0 and at most 600 seconds.";
        }
        else if (arg == "--size")
        {
            if (! parseSize (value, options.size))
                error = "The size must read WIDTHxHEIGHT, each from 1 to 8192 pixels.";
        }
        else if (arg == "--scale")
        {
            options.scale = value.getFloatValue();
            if (! (options.scale >= 0.25f && options.scale <= 4.0f))
                error = "The scale must lie between 0.25 and 4.";
        }
        else
        {
            error = "Unknown option " + arg;
        }

        // Checked after each option, so the first bad value stops parsing with its own message.
        if (error.isNotEmpty())
            return false;
    }

    // A default-constructed File is the empty path, which means --output was never given.
    if (options.output == juce::File())
        error = "Where to write the screenshot is missing (--output).";

    return error.isEmpty();
}

juce::String describe (juce::Rectangle<int> area)
{
    return juce::String (area.getWidth()) + " x " + juce::String (area.getHeight());
}

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Counts distinct ARGB values with one set insertion per pixel; a count of 1 means the whole image
// is one flat colour.
int countColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}

bool writePng (const juce::Image& image, const juce::File& file, juce::String& error)
{
    // createDirectory also succeeds when the folder already exists. An existing file is deleted
    // first because FileOutputStream appends to an existing file rather than replacing it.
    if (! file.getParentDirectory().createDirectory() || (file.exists() && ! file.deleteFile()))
    {
        error = "Cannot write " + file.getFullPathName();
        return false;
    }

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (stream.failedToOpen() || ! png.writeImageToStream (image, stream))
    {
        error = "Cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}

/** Everything between loading and releasing the plug-in; returns the process exit code. */
int showEditor (HostedQuorvane& host, const Options& options)
{
    // Audio starts before the editor opens and runs until after the window is gone, so the editor
    // is created, scaled, resized and destroyed while the plug-in processes audio on another
    // thread.
    BackgroundAudioThread audio (host.getInstance(), sampleRate, blockSize);
    audio.start();

    juce::String error;
    auto window = EditorHostWindow::open (host.getInstance(), error);
    if (window == nullptr)
    {
        std::cerr << error << "\n";
        return 1;
    }

    // The view sets its size and paints through the message loop, so sizes read straight after
    // open could still be the initial ones.
    runMessageLoop (settleMilliseconds);
    std::cout << "Editor opened:  " << describe (window->getEditor().getLocalBounds())
              << " (plug-in view " << describe (window->getPluginViewBounds()) << ")\n";

    // Scaling comes before the size request, so a requested size applies to the already scaled
    // view.
    if (options.scale > 0.0f)
    {
        window->setEditorScale (options.scale);
        runMessageLoop (settleMilliseconds);
        std::cout << "Scale " << options.scale << ":      editor " << describe (window->getEditor().getLocalBounds()) << "\n";
    }

    if (options.size != juce::Point<int>())
    {
        const auto before = window->getEditor().getLocalBounds();
        const auto after = window->requestEditorSize (options.size.x, options.size.y);
        runMessageLoop (settleMilliseconds);

        std::cout << "Size request " << options.size.x << " x " << options.size.y << ": ";
        // A refusal shows as no change at all while the request differed from the current size;
        // asking for the size the editor already has counts as taken. For example, an editor at
        // 520 x 600 that stays there after a request for 800 x 600 prints the refusal line.
        if (after == before && (after.getWidth() != options.size.x || after.getHeight() != options.size.y))
            std::cout << "the view cannot be resized by the host; it stays at " << describe (after) << "\n";
        else
            std::cout << "the view took " << describe (after) << "\n";
    }

    // The main wait: the plug-in keeps painting, and audio keeps running, for the requested
    // seconds before the capture.
    runMessageLoop ((int) (options.seconds * 1000.0));

    // This reference is valid only while the window lives; it is last used before window.reset
    // below.
    auto& editor = window->getEditor();
    const auto image = window->captureEditor (error);
    // Read here, so the count covers the time the editor was open and not the teardown.
    const auto blocks = audio.getBlocksProcessed();

    int exitCode = 0;

    if (! image.isValid())
    {
        std::cerr << "Screenshot failed: " << error << "\n";
        exitCode = 1;
    }
    else if (! writePng (image, options.output, error))
    {
        std::cerr << error << "\n";
        exitCode = 1;
    }
    else
    {
        std::cout << "Screenshot:     " << options.output.getFullPathName() << " (" << image.getWidth() << " x "
                  << image.getHeight() << ", " << countColours (image) << " colours";
        // Without the off-screen copy the capture is clipped to the screen and can be smaller than
        // the editor.
        if (image.getWidth() != editor.getWidth() || image.getHeight() != editor.getHeight())
            std::cout << ", cut to the visible part of " << describe (editor.getLocalBounds());
        if (! window->capturesOffscreen())
            std::cout << "; read from the screen, since the X server has no Composite extension";
        std::cout << ")\n";
    }

    // The window, with its editor and view, goes first. The loop then handles the teardown's
    // queued messages while the plug-in is still processing, and only after that does audio stop.
    window.reset();
    runMessageLoop (settleMilliseconds);
    audio.stop();

    std::cout << "Audio thread:   " << blocks << " blocks of " << blockSize << " samples at " << sampleRate
              << " Hz while the editor was open, output " << (audio.isOutputFinite() ? "finite" : "NOT FINITE") << "\n"
              << "X errors ignored: " << LenientXErrorHandler::getErrorCount() << "\n";

    // Audio must have run and stayed finite; otherwise the run fails even with a good screenshot.
    if (blocks == 0 || ! audio.isOutputFinite())
        exitCode = 1;

    return exitCode;
}
} // namespace

int main (int argc, char** argv)
{
    // Before JUCE or the plug-in open their X connections.
    LenientXErrorHandler::install();

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Help wins wherever it appears, before any other argument is checked.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usage;
        return 0;
    }

    Options options;
    juce::String error;
    if (! parseOptions (args, options, error))
    {
        // Bad usage exits with 2, failures at run time with 1.
        std::cerr << error << "\n\n" << usage;
        return 2;
    }

    // Checked before JUCE starts, so a missing display gives a clear message instead of a failure
    // inside JUCE or the plug-in.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        std::cerr << "No X display: DISPLAY is not set (run under xvfb-run on a machine without a desktop).\n";
        return 1;
    }

    int exitCode = 0;
    {
        // JUCE's GUI support lives for this block; the early return below also ends it.
        juce::ScopedJuceInitialiser_GUI juce;

        auto host = HostedQuorvane::load (options.bundle, sampleRate, blockSize, error);
        if (host == nullptr)
        {
            std::cerr << error << "\n";
            return 1;
        }

        exitCode = showEditor (*host, options);
        // The plug-in is released here, while JUCE is still initialised, before the initialiser
        // goes out of scope.
        host.reset();
    }

    return exitCode;
}
