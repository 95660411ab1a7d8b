#include "EditorBenchmark.h"

#include "editor/QuorvaneAudioProcessorEditor.h"
#include "processor/QuorvaneAudioProcessor.h"

#include <ctime>
#include <iomanip>
#include <iostream>

namespace juce
{
// JUCE's own blocking step of the Linux message loop: it sleeps until an event or timer is due, as
// a host's loop does. (runDispatchLoopUntil polls every millisecond, which would swamp the figure.)
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
double cpuSeconds (clockid_t clock)
{
    timespec now {};
    clock_gettime (clock, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

/** Milliseconds of this thread's CPU per full paint of the window at the given size. Cold: every
    paint renders everything anew, as after a resize; warm: the panel's cached rendering is still
    valid, as when the host asks for the whole window again. */
double fullPaintMilliseconds (QuorvaneAudioProcessorEditor& editor, int width, int height, bool cold)
{
    editor.setSize (width, height);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    constexpr int paints = 50;

    {
        juce::Graphics warmUp (image);
        editor.paintEntireComponent (warmUp, true);
    }

    const auto start = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);

    for (int i = 0; i < paints; ++i)
    {
        if (cold)
            if (auto* cache = editor.getMainUI().getCachedComponentImage())
                cache->invalidateAll();

        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }

    return (cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - start) * 1000.0 / paints;
}

bool displayPresent()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
        && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** Keeps one timer ticking so the blocking loop wakes up at least every 100 ms. */
struct WakeUp final : juce::Timer
{
    WakeUp() { startTimer (100); }
    void timerCallback() override {}
};

/** Percent of one core that the process spends while the editor sits open with the message loop
    running: its timers, the limiter tint (kept alive as if a limiter worked) and, on screen, the
    repaints they cause. */
double percentOfOneCoreWhileIdle (QuorvaneAudioProcessor& processor, double seconds, bool limiting)
{
    WakeUp wakeUp;
    const auto start = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        if (limiting)
        {
            processor.feedbackRmsActivity = 0.7f;
            processor.outputPeakActivity = 0.7f;
        }
        juce::dispatchNextMessageOnSystemQueue (false);
    }

    return (cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - start) / seconds * 100.0;
}

double idlePercentOfOneCore (QuorvaneAudioProcessor& processor, QuorvaneAudioProcessorEditor& editor,
                             double seconds, bool onScreen, bool limiting)
{
    if (onScreen)
    {
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
    }

    const auto percent = percentOfOneCoreWhileIdle (processor, seconds, limiting);

    if (onScreen)
        editor.removeFromDesktop();

    return percent;
}
} // namespace

void runEditorBenchmark (double idleSeconds)
{
    QuorvaneAudioProcessor processor;
    const auto onScreen = displayPresent();

    // What the message loop costs with no editor open (on screen: with an empty window of the
    // same size, the part a host's own window costs anyway), to subtract.
    juce::Component emptyWindow;
    emptyWindow.setSize (520, 600);

    if (onScreen)
    {
        emptyWindow.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        emptyWindow.setVisible (true);
    }

    const auto baseline = percentOfOneCoreWhileIdle (processor, idleSeconds, false);

    if (onScreen)
        emptyWindow.removeFromDesktop();

    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto& editor = static_cast<QuorvaneAudioProcessorEditor&> (*created);

    std::cout << "\nEditor (software rendering, one thread)\n" << std::fixed << std::setprecision (2);
    for (auto [width, height] : { std::pair { 520, 600 }, std::pair { 1040, 1200 } })
        std::cout << "  full paint at " << std::setw (4) << width << " x " << std::setw (4) << height << ": "
                  << std::setw (7) << fullPaintMilliseconds (editor, width, height, true) << " ms rendered anew, "
                  << std::setw (7) << fullPaintMilliseconds (editor, width, height, false) << " ms from the panel's cache\n";

    editor.setSize (520, 600);
    std::cout << "  open, idle editor (" << (onScreen ? "on screen" : "no display: timers only")
              << "), " << idleSeconds << " s each, above the " << std::setprecision (3) << baseline
              << " % of one core that the message loop alone costs"
              << (onScreen ? " with an empty window" : "") << ":\n";

    for (const auto limiting : { false, true })
        std::cout << (limiting ? "    limiters working, three knobs glowing: " : "    no limiting:                           ")
                  << std::setw (6) << idlePercentOfOneCore (processor, editor, idleSeconds, onScreen, limiting) - baseline
                  << " % of one core\n";
}
