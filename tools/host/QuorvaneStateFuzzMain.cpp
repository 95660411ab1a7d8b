// Restores damaged component states into a hosted plug-in, as many as asked for, and checks after
// each that the instance still processes finite audio and saves a state, and when asked that its
// editor opens within the corner's limits and paints; at the end a valid state must still restore
// every parameter. The test suite runs a short round of the same fuzzing.

#include "ComponentStateFuzzer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace
{
const char* const usage =
    "Usage: QuorvaneStateFuzz <bundle.vst3> [--cases N] [--seed S] [--open-editor]\n"
    "\n"
    "  --cases N       how many damaged states to restore (default 1000000)\n"
    "  --seed S        random seed (default 1); the same seed repeats the same states\n"
    "  --open-editor   after each restore, open the editor at the size the instance holds, off\n"
    "                  screen, and paint it into an image: it must open within 260 to 1040 by\n"
    "                  300 to 1200 and paint every pixel (much slower)\n"
    "\n"
    "The plug-in's data folder goes to a temporary HOME that is deleted afterwards, and DISPLAY\n"
    "is unset, so the states the plug-in rejects are logged there instead of shown in boxes.\n";

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** The display texts of all parameters but the bypass, in host order. */
juce::StringArray parameterTexts (HostedQuorvane& host)
{
    juce::StringArray texts;
    auto* bypass = host.getInstance().getBypassParameter();

    for (auto* parameter : host.getInstance().getParameters())
        if (parameter != bypass)
            texts.add (HostedQuorvane::textFor (*parameter, parameter->getValue()));

    return texts;
}

int run (const juce::File& bundle, int numCases, juce::int64 seed, bool openEditor)
{
    juce::String error;
    auto host = HostedQuorvane::load (bundle, sampleRate, blockSize, error);

    if (host == nullptr)
    {
        std::cerr << error << "\n";
        return 1;
    }

    // Values away from the defaults, so that a restore that goes wrong shows.
    juce::Random random (seed);
    for (auto* parameter : host->getInstance().getParameters())
        if (parameter != host->getInstance().getBypassParameter())
            parameter->setValueNotifyingHost (random.nextFloat());

    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    host->process (silence);

    const auto validState = host->getState();
    const auto expectedTexts = parameterTexts (*host);

    ComponentStateFuzzer fuzzer (*host, seed);
    fuzzer.setOpensEditor (openEditor);
    const auto start = juce::Time::getMillisecondCounterHiRes();

    const bool survived = fuzzer.run (numCases, [start] (const ComponentStateFuzzer::Summary& summary)
    {
        if (summary.cases % 50000 == 0)
            std::cout << summary.cases << " states, "
                      << juce::String ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0, 1) << " s" << std::endl;
    });

    const auto& summary = fuzzer.getSummary();
    std::cout << summary.cases << " damaged states restored. Damage aimed at each header field:\n";

    for (int field = 0; field < ComponentStateLayout::numFields; ++field)
        std::cout << "  " << juce::String (ComponentStateLayout::getFieldName ((ComponentStateLayout::Field) field)).paddedRight (' ', 30)
                  << summary.aimedAtField[(size_t) field] << "\n";

    if (openEditor)
        std::cout << "Editors opened and painted: " << summary.editorsOpened << "\n";

    if (! survived)
    {
        std::cerr << "FAILED: " << summary.failure << "\n";
        return 1;
    }

    host->setState (validState);

    if (parameterTexts (*host) != expectedTexts)
    {
        std::cerr << "FAILED: the valid state no longer restores every parameter.\n  expected: "
                  << expectedTexts.joinIntoString (" | ") << "\n  got:      " << parameterTexts (*host).joinIntoString (" | ") << "\n";
        return 1;
    }

    std::cout << "The instance worked after every state, and the valid state restored all "
              << expectedTexts.size() << " parameters.\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty() || args.contains ("--help") || args.contains ("-h") || args[0].startsWith ("--"))
    {
        std::cout << usage;
        return args.isEmpty() || args[0].startsWith ("--") ? 2 : 0;
    }

    int numCases = 1000000;
    juce::int64 seed = 1;
    bool openEditor = false;

    for (int i = 1; i < args.size(); ++i)
    {
        if (args[i] == "--cases" && i + 1 < args.size())
            numCases = args[++i].getIntValue();
        else if (args[i] == "--seed" && i + 1 < args.size())
            seed = args[++i].getLargeIntValue();
        else if (args[i] == "--open-editor")
            openEditor = true;
        else
        {
            std::cerr << "Unknown option " << args[i] << "\n\n" << usage;
            return 2;
        }
    }

    if (numCases < 1)
    {
        std::cerr << "--cases needs a positive number.\n";
        return 2;
    }

    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);

    // Every rejected state is logged and some are dumped into the data folder: keep them out of
    // the user's one. HOME is read whenever the plug-in forms its data folder.
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("QuorvaneStateFuzz-" + juce::String ((int) getpid()), "", false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    unsetenv ("DISPLAY");

    int result = 0;
    {
        // The main thread becomes JUCE's message thread, which VST3 loading and state calls need.
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = run (bundle, numCases, seed, openEditor);
    }

    home.deleteRecursively();
    return result;
}
