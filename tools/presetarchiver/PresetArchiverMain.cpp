// Packs the factory presets into the zip that the plug-in embeds.
// Usage: QuorvanePresetArchiver <preset root> <order file> <output zip>

#include <juce_core/juce_core.h>

namespace
{
// The highest deflate level, used for every file entry.
constexpr int deflateLevel = 9;

// Zip dates start in 1980; an earlier time (such as the epoch) cannot be encoded.
const juce::Time entryTime (2020, 0, 1, 0, 0, 0, 0, false);

// The order file sets the order of the zip's entries: one name per line, trimmed, with blank lines
// and lines starting with '#' skipped.
juce::StringArray readEntryNames (const juce::File& orderFile)
{
    juce::StringArray lines;
    orderFile.readLines (lines);

    juce::StringArray names;
    for (auto& line : lines)
    {
        auto name = line.trim();
        if (name.isNotEmpty() && ! name.startsWithChar ('#'))
            names.add (name);
    }
    return names;
}

bool addEntry (juce::ZipFile::Builder& builder, const juce::File& root, const juce::String& name)
{
    // A name ending in '/' becomes a folder entry.
    if (name.endsWithChar ('/'))
    {
        // Folder entries are stored, with no data.
        builder.addEntry (new juce::MemoryInputStream (nullptr, 0, false), 0, name, entryTime);
        return true;
    }

    // The leading "Presets/" of the entry name is dropped to locate the file, so
    // "Presets/Ambient/Wide.xml" is read from root/Ambient/Wide.xml.
    auto file = root.getChildFile (name.substring (juce::String ("Presets/").length()));
    if (! file.existsAsFile())
    {
        std::cerr << "Missing preset file: " << file.getFullPathName() << std::endl;
        return false;
    }

    juce::MemoryBlock content;
    file.loadFileAsData (content);
    // The stream keeps its own copy of the data.
    builder.addEntry (new juce::MemoryInputStream (content, true), deflateLevel, name, entryTime);
    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    // Exits with 2 for wrong usage and 1 for any later failure.
    if (argc != 4)
    {
        std::cerr << "Usage: QuorvanePresetArchiver <preset root> <order file> <output zip>" << std::endl;
        return 2;
    }

    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File orderFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));

    juce::ZipFile::Builder builder;
    // The first missing file ends the run before anything is written.
    for (auto& name : readEntryNames (orderFile))
        if (! addEntry (builder, root, name))
            return 1;

    output.getParentDirectory().createDirectory();
    // Written beside the output, so a failure leaves any previous zip in place.
    juce::TemporaryFile temp (output);
    {
        juce::FileOutputStream stream (temp.getFile());
        if (! stream.openedOk() || ! builder.writeToStream (stream, nullptr))
            return 1;
    }
    // The stream is closed at the end of the block above before the temporary file replaces the
    // output.
    return temp.overwriteTargetFileWithTemporary() ? 0 : 1;
}
