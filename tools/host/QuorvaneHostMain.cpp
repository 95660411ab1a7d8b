// A minimal offline VST3 host: lists a bundle's identity and parameters and renders audio
// through it, with parameters set by their display texts.

#include "HostedQuorvane.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>

namespace
{
// Used when --rate is absent; run also loads the plug-in at this rate, and render re-prepares only
// if the audio's rate turns out different.
constexpr double defaultSampleRate = 48000.0;
constexpr int defaultBlockSize = 512;
// Length of the generated signal when --seconds is absent or not positive.
constexpr double defaultGeneratedSeconds = 4.0;

// Printed after every parse error and for --help or -h.
const char* const usage =
    "Usage: QuorvaneHost <bundle.vst3> [--list] [--render out.wav] [--input in.wav]\n"
    "                    [--seconds N] [--rate 48000] [--block 512] [--set \"Param Name=text\" ...]\n"
    "\n"
    "  --list           print the plug-in's identity and its parameters (the default action)\n"
    "  --render FILE    write the processed audio to FILE as a 32-bit float WAV\n"
    "  --input FILE     process this WAV (mono is doubled to stereo); without it a generated\n"
    "                   stereo test signal of noise bursts is used\n"
    "  --seconds N      length of the generated signal (default 4), or of the silence appended\n"
    "                   after an input file so the delay can ring out (default 0)\n"
    "  --rate HZ        sample rate of the generated signal (default 48000); an input file\n"
    "                   is processed at its own rate\n"
    "  --block N        processing block size (default 512)\n"
    "  --set \"N=T\"      set the parameter named N from the display text T before rendering\n";

struct Options
{
    juce::File bundle;
    bool list = false;
    juce::File renderFile;
    juce::File inputFile;
    // Negative means not given; render treats any value of zero or below as unset, so the
    // generated signal falls back to 4 s and an input file gets no silent tail.
    double seconds = -1.0;
    // Zero means not given, and render and run substitute 48000; an input file replaces it with
    // the file's own rate.
    double sampleRate = 0.0;
    int blockSize = defaultBlockSize;
    juce::StringArray settings;
};

// Relative paths resolve against the working directory; an absolute path comes back unchanged.
juce::File resolvePath (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

/** Reads the command line; returns false with a message on anything it does not understand. */
bool parseOptions (const juce::StringArray& args, Options& options, juce::String& error)
{
    if (args.isEmpty() || args[0].startsWith ("--"))
    {
        error = "The first argument must be the plug-in bundle.";
        return false;
    }

    options.bundle = resolvePath (args[0]);

    for (int i = 1; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Worked out before the option is known, because --list is the only option that takes no
        // value.
        const bool hasValue = i + 1 < args.size();

        if (arg == "--list")
        {
            options.list = true;
            continue;
        }

        // An unknown option in last position reports a missing value rather than an unknown
        // option.
        if (! hasValue)
        {
            error = "Missing value after " + arg;
            return false;
        }

        // Consumes the next argument whatever it looks like, so "--render --list" renders to a
        // file named --list.
        const auto value = args[++i];

        if (arg == "--render")        options.renderFile = resolvePath (value);
        else if (arg == "--input")    options.inputFile = resolvePath (value);
        else if (arg == "--seconds")  options.seconds = value.getDoubleValue();
        else if (arg == "--rate")     options.sampleRate = value.getDoubleValue();
        else if (arg == "--block")    options.blockSize = value.getIntValue();
        else if (arg == "--set")      options.settings.add (value);
        else
        {
            error = "Unknown option " + arg;
            return false;
        }
    }

    // The first failing check sets the message; negative seconds pass and count as unset, and a
    // rate of 0 passes as the default, while 4000 is rejected.
    if (options.blockSize < 1 || options.blockSize > 65536)
        error = "The block size must lie between 1 and 65536.";
    else if (options.sampleRate < 0.0 || (options.sampleRate > 0.0 && (options.sampleRate < 8000.0 || options.sampleRate > 384000.0)))
        error = "The sample rate must lie between 8000 and 384000 Hz.";
    else if (options.seconds > 600.0)
        error = "At most 600 seconds can be rendered.";
    else if (options.renderFile != juce::File() && options.renderFile == options.inputFile)
        error = "The render would overwrite its input.";

    return error.isEmpty();
}

//==============================================================================
juce::String hex (int value)
{
    // The cast makes negative IDs print as their 32-bit pattern, so -1 gives 0xffffffff and 255
    // gives 0x000000ff.
    return "0x" + juce::String::toHexString ((juce::uint32) value).paddedLeft ('0', 8);
}

void printIdentity (const juce::PluginDescription& description)
{
    std::cout << "Name:           " << description.name << "\n"
              << "Vendor:         " << description.manufacturerName << "\n"
              << "Version:        " << description.version << "\n"
              << "Category:       " << description.category << "\n"
              << "Format:         " << description.pluginFormatName << "\n"
              << "File:           " << description.fileOrIdentifier << "\n"
              << "Unique ID:      " << hex (description.uniqueId) << "\n"
              << "Deprecated UID: " << hex (description.deprecatedUid) << "\n"
              << "Identifier:     " << description.createIdentifierString() << "\n"
              << "Channels:       " << description.numInputChannels << " in, "
              << description.numOutputChannels << " out\n";
}

void printParameters (juce::AudioPluginInstance& instance)
{
    const auto& parameters = instance.getParameters();
    std::cout << "Parameters (" << parameters.size() << "):\n";

    for (auto* parameter : parameters)
    {
        juce::String id;
        // Only hosted parameters carry an ID; any other parameter is listed with an empty one.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            id = hosted->getParameterID();

        // The default is shown through the plug-in's own text conversion, at the parameter's
        // default normalised value.
        std::cout << "  " << juce::String (parameter->getParameterIndex()).paddedLeft (' ', 2)
                  << "  " << parameter->getName (1024).paddedRight (' ', 20)
                  << "  default " << HostedQuorvane::textFor (*parameter, parameter->getDefaultValue()).paddedRight (' ', 14)
                  << "  id " << id << "\n";
    }
}

//==============================================================================
/** Noise bursts that alternate between the channels and die away within 40 ms, followed by
    silence, so each grain echo of the delay is easy to hear. Deterministic.
*/
juce::AudioBuffer<float> makeTestSignal (double sampleRate, double seconds)
{
    // At least one sample; 4 s at 48000 Hz gives 192000.
    const int length = juce::jmax (1, (int) std::lround (seconds * sampleRate));
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();

    // A fixed seed makes every run produce the same noise.
    juce::Random random (20260101);
    // At 48000 Hz a burst is 1920 samples and bursts start every 16800, at 0, 16800, 33600 and
    // 50400, alternating left, right, left, right.
    const int burstLength = (int) (0.04 * sampleRate);
    const int spacing = (int) (0.35 * sampleRate);
    const int numBursts = 4;

    for (int burst = 0; burst < numBursts; ++burst)
    {
        const int start = burst * spacing;
        const int channel = burst % 2;
        // Chosen so the envelope falls by e^-5 across one burst, from 0.5 to about 0.0034.
        const float decay = std::exp (-5.0f / (float) burstLength);
        float envelope = 0.5f;

        // Stops at the buffer's end when a short --seconds cuts a burst off.
        for (int i = 0; i < burstLength && start + i < length; ++i)
        {
            buffer.addSample (channel, start + i, envelope * (random.nextFloat() * 2.0f - 1.0f));
            envelope *= decay;
        }
    }

    return buffer;
}

bool readInput (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate, juce::String& error)
{
    juce::WavAudioFormat wav;
    // The released stream is handed over, and the true flag lets the format delete it if it cannot
    // read it.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
    {
        error = "Cannot read " + file.getFullPathName() + " as a WAV file.";
        return false;
    }

    // Caps the input at the same 600 s as --seconds, which also keeps the length within an int.
    if (reader->lengthInSamples > (juce::int64) (600.0 * reader->sampleRate))
    {
        error = "The input is longer than 600 seconds.";
        return false;
    }

    const int length = (int) reader->lengthInSamples;
    buffer.setSize (2, length);
    buffer.clear();

    const bool mono = reader->numChannels == 1;
    // Reads the right channel only for multichannel input; a mono file fills channel 0, which is
    // then copied to channel 1.
    reader->read (&buffer, 0, length, 0, true, ! mono);

    if (mono)
        buffer.copyFrom (1, 0, buffer, 0, 0, length);

    sampleRate = reader->sampleRate;
    return true;
}

bool writeOutput (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, juce::String& error)
{
    // The temporary file is written beside the target, so a failed write leaves any existing file
    // as it was.
    file.getParentDirectory().createDirectory();
    juce::TemporaryFile temporary (file);

    {
        juce::WavAudioFormat wav;
        // Kept in a unique pointer until a writer exists, so the stream is deleted if the writer
        // cannot be made.
        std::unique_ptr<juce::OutputStream> stream (temporary.getFile().createOutputStream().release());
        std::unique_ptr<juce::AudioFormatWriter> writer;

        if (stream != nullptr)
            writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));

        if (writer == nullptr)
        {
            error = "Cannot write " + file.getFullPathName();
            return false;
        }

        stream.release(); // now owned by the writer

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
        {
            error = "Writing " + file.getFullPathName() + " failed.";
            return false;
        }
    }

    // Runs only after the inner scope has destroyed the writer, which completes the WAV file, so
    // the target is never replaced by a half-written one.
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "Cannot replace " + file.getFullPathName();
        return false;
    }

    return true;
}

juce::String toDecibelText (float gain)
{
    // Silence prints as -inf; a gain of 0.5 prints as -6.0 dBFS.
    return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain, -200.0f), 1) + " dBFS" : "-inf dBFS";
}

float rmsOf (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);

    // Averages over every sample of every channel; jmax avoids dividing by zero on an empty
    // buffer.
    return (float) std::sqrt (sum / juce::jmax (1, buffer.getNumChannels() * buffer.getNumSamples()));
}

//==============================================================================
bool applySettings (HostedQuorvane& host, const juce::StringArray& settings, juce::String& error)
{
    for (const auto& setting : settings)
    {
        // Splits at the first '=', so "Mix=a=b" gives the name "Mix" and the text "a=b".
        const auto name = setting.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto text = setting.fromFirstOccurrenceOf ("=", false, false).trim();

        // Without '=' the name would be the whole setting, so the missing character has to be
        // checked separately.
        if (! setting.containsChar ('=') || name.isEmpty())
        {
            error = "--set needs \"Param Name=text\", got \"" + setting + "\"";
            return false;
        }

        if (! host.setParameterText (name, text))
        {
            error = "The plug-in has no parameter named \"" + name + "\"";
            return false;
        }

        // Echoes the plug-in's text for the value it actually took, which shows how the given text
        // was read.
        std::cout << "Set " << name << " = " << host.getParameterText (name) << "\n";
    }

    return true;
}

int render (HostedQuorvane& host, const Options& options)
{
    juce::String error;
    juce::AudioBuffer<float> buffer;
    double sampleRate = options.sampleRate > 0.0 ? options.sampleRate : defaultSampleRate;

    if (options.inputFile != juce::File())
    {
        if (! readInput (options.inputFile, buffer, sampleRate, error))
        {
            std::cerr << error << "\n";
            return 1;
        }

        if (options.seconds > 0.0)
        {
            const int inputLength = buffer.getNumSamples();
            // Keeps the input and clears the added samples: 10 s at 44100 Hz with --seconds 2
            // grows by 88200 samples of silence.
            buffer.setSize (2, inputLength + (int) std::lround (options.seconds * sampleRate), true, true);
        }
    }
    else
    {
        buffer = makeTestSignal (sampleRate, options.seconds > 0.0 ? options.seconds : defaultGeneratedSeconds);
    }

    // Re-prepares only when the rate differs from the one the plug-in was loaded at, typically an
    // input file at another rate; the block size is the same either way.
    if (sampleRate != host.getSampleRate() && ! host.prepare (sampleRate, options.blockSize))
    {
        std::cerr << "The plug-in refused to prepare at " << sampleRate << " Hz.\n";
        return 1;
    }

    host.process (buffer);

    if (! writeOutput (options.renderFile, buffer, sampleRate, error))
    {
        std::cerr << error << "\n";
        return 1;
    }

    // The peak is the largest magnitude over both channels.
    std::cout << "Rendered " << juce::String (buffer.getNumSamples() / sampleRate, 2) << " s at "
              << sampleRate << " Hz to " << options.renderFile.getFullPathName() << "\n"
              << "Peak " << toDecibelText (buffer.getMagnitude (0, buffer.getNumSamples()))
              << ", RMS " << toDecibelText (rmsOf (buffer)) << "\n";
    return 0;
}

int run (const juce::StringArray& args)
{
    Options options;
    juce::String error;

    if (! parseOptions (args, options, error))
    {
        std::cerr << error << "\n\n" << usage;
        return 2;
    }

    const bool rendering = options.renderFile != juce::File();
    const double initialRate = options.sampleRate > 0.0 ? options.sampleRate : defaultSampleRate;
    // Loaded at the requested or default rate, before any input file's rate is known.
    auto host = HostedQuorvane::load (options.bundle, initialRate, options.blockSize, error);

    if (host == nullptr)
    {
        std::cerr << error << "\n";
        return 1;
    }

    // Listing is the default action when nothing is rendered, and --list forces it alongside a
    // render.
    if (options.list || ! rendering)
    {
        printIdentity (host->getDescription());
        printParameters (host->getInstance());
    }

    // A bad --set exits with 2 like other usage errors, while load and render failures give 1.
    if (! applySettings (*host, options.settings, error))
    {
        std::cerr << error << "\n";
        return 2;
    }

    return rendering ? render (*host, options) : 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Checked before parsing and before JUCE starts, so help works without a bundle; "-h"
    // anywhere, even as an option's value, shows help.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usage;
        return 0;
    }

    // The main thread becomes JUCE's message thread, which VST3 loading and state calls need.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return run (args);
}
