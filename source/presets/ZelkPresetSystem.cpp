/*
 * Manages preset files on disk and the host state block, turning both into value sets for the
 * owner. Bytes are parsed through parseBytes, which first checks nesting depth. A root whose tag
 * matches the state tag is read from its paramValues and nonParamValues children; any other root
 * goes to the first legacy mapper that accepts its tag. The constructor prepares the presets
 * folder and reads the default preset. Preset loads, saves and host state calls all share
 * currentValues, currentPresetName and currentPresetGroup, and defaultValues backs a host load
 * that carries no current values.
 */
#include "ZelkPresetSystem.h"

#include "PresetNameOrder.h"
#include "ZelkMessageBoxes.h"
#include "ZelkPresetXmlNames.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
const juce::String presetExtension { ".zpf" };
const juce::String unknownPreset { "UNKNOWN" };
const juce::String unknownAttribute { "unknown" };

const juce::String defaultLoadFailTitle { "Default Load fail" };
const juce::String defaultUnreadableText { "Could not load default parameter settings, recomend deleting preset folder to trigger rebuild" };
const juce::String defaultUnknownFormatText { "Default parameters were of unknown / legacy format" };

const juce::String loadFailTitle { "Load fail" };
const juce::String partialLoadFailTitle { "Partial Load fail" };
const juce::String presetLoadFailText { "Could not load preset." };
const juce::String hostStateFailText { "Host did not provide previous parameter settings in suitable format " };

// Appends the failure number in parentheses, so 2 gives the text followed by "(2)", which lets
// each host-load failure point be told apart.
juce::String hostStateFailure (int number) { return hostStateFailText + "(" + juce::String (number) + ")"; }

/** Our documents nest three elements deep; anything near this is damage or a crafted file. */
constexpr int maximumElementDepth = 256;

/** True when no element of the text nests deeper than the limit.

    JUCE's parser recurses once per nested element, so a document nested a few hundred thousand
    deep (under a megabyte of text) would overflow the host's stack before any check of ours. This
    scan follows the parser's notion of elements (comments, CDATA, processing instructions and
    quoted attribute values do not open one) without recursing itself.
*/
bool nestsNoDeeperThan (const juce::String& text, int limit)
{
    auto p = text.getCharPointer();
    int depth = 0;

    // Moves p just past the next terminator; when none remains, p goes to the end, which ends the
    // scan.
    const auto skipPast = [&p] (const char* terminator)
    {
        const auto found = p.indexOf (juce::CharPointer_ASCII (terminator));
        if (found < 0)
            p = p.findTerminatingNull();
        else
            p += found + (int) strlen (terminator);
    };

    // Example: "<a x='>'><b/></a>" reaches depth 1 at <a> (the quoted '>' does not end the tag),
    // stays at 1 for the self-closing <b/>, and returns to 0 at </a>.
    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        // "<!--" and "<![CDATA[" are tested before the plain "<!" so comments and CDATA skip to
        // their own terminators rather than to the first '>'.
        if (p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0)          skipPast ("-->");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) == 0) skipPast ("]]>");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0)        skipPast ("?>");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("<!"), 2) == 0)        skipPast (">");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("</"), 2) == 0)
        {
            --depth;
            skipPast (">");
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values.
            juce::juce_wchar quote = 0, previous = 0;

            for (++p; ! p.isEmpty(); ++p)
            {
                const auto c = *p;

                // previous ends as the last character before the closing '>', which marks a
                // self-closing tag when it is '/'.
                if (quote != 0)                     { if (c == quote) quote = 0; }
                else if (c == '"' || c == '\'')    quote = c;
                else if (c == '>')                  break;

                previous = c;
            }

            // An opening tag with no closing '>' ends the scan and the text counts as within the
            // limit; the parser then decides.
            if (p.isEmpty())
                break;

            ++p;

            // Self-closing tags do not count, and depth is checked as each tag opens, so the first
            // tag past the limit fails the scan at once.
            if (previous != '/' && ++depth > limit)
                return false;
        }
    }

    return true;
}

/** Parses XML from bytes that may be damaged.

    JUCE's parser walks UTF-8 by its lead bytes and runs past the end of a buffer that holds
    invalid sequences, so the bytes first become a proper string (invalid UTF-8 is read as
    Windows-1252 text, as JUCE does for loaded text).
*/
std::unique_ptr<juce::XmlElement> parseBytes (const void* data, size_t size)
{
    // The int limit holds because createStringFromData takes an int size; null or empty input
    // gives no element.
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return {};

    const auto text = juce::String::createStringFromData (data, (int) size);

    if (! nestsNoDeeperThan (text, maximumElementDepth))
        return {};

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    juce::MemoryBlock data;

    // A missing or unreadable file gives null, which callers treat the same as unparseable text.
    if (! file.loadFileAsData (data))
        return {};

    return parseBytes (data.getData(), data.getSize());
}

/** The document of a state block in JUCE's XML-in-binary layout, or null. */
std::unique_ptr<juce::XmlElement> unwrapStateBlock (const void* data, int sizeInBytes)
{
    // Layout: magic number in bytes 0-3, text length in bytes 4-7, both little-endian, then the
    // text; a block of 8 bytes or fewer holds no text.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != ZelkPresetSystem::stateMagic)
        return {};

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4);

    if (textLength <= 0)
        return {};

    // The length is clamped to the bytes present: a 20-byte block claiming 100 bytes of text
    // parses only its last 12.
    return parseBytes (static_cast<const char*> (data) + 8, (size_t) juce::jmin (sizeInBytes - 8, textLength));
}

void warn (const juce::String& title, const juce::String& text)
{
    // getInstance is asked on every call, so a ScopedOverride installed after construction still
    // receives the warnings.
    ZelkMessageBoxes::getInstance().showWarning (title, text);
}
} // namespace

//==============================================================================
ZelkPresetSystem::ZelkPresetSystem (const juce::String& presetFolderPath,
                                    const juce::String& stateTagToUse,
                                    ZelkPresettable* ownerToUse,
                                    const void* archiveData,
                                    int archiveSize,
                                    const juce::String& defaultGroupToUse,
                                    const juce::String& defaultPresetNameToUse,
                                    const juce::String& legacyFolderPath)
    : presetFolder (presetFolderPath),
      legacyFolder (legacyFolderPath),
      stateTag (stateTagToUse),
      factoryArchiveData (archiveData),
      factoryArchiveSize (archiveSize),
      defaultGroup (defaultGroupToUse),
      defaultPresetName (defaultPresetNameToUse),
      owner (ownerToUse),
      userGroupName (ZelkPresetXmlNames::userGroup)
{
    // Runs before the default preset is read, since a first run fills the folder from the factory
    // archive.
    checkPresetFolder();

    // With no default preset name, the current name, group and values stay empty, and so does
    // defaultValues.
    if (defaultPresetName.isEmpty())
        return;

    const auto defaultFile = getPresetFile (defaultGroup, defaultPresetName);

    // A missing default file marks the current preset as UNKNOWN and leaves the default values
    // empty.
    if (! defaultFile.existsAsFile())
    {
        currentPresetGroup = unknownPreset;
        currentPresetName = unknownPreset;
        return;
    }

    // The defaults become the current preset's values but are not passed to the owner here.
    readDefaultPreset (defaultFile, defaultValues);
    currentValues.addArray (defaultValues);
    currentPresetGroup = defaultGroup;
    currentPresetName = defaultPresetName;
}

ZelkPresetSystem::~ZelkPresetSystem()
{
    legacyMappers.clear (true);
}

//==============================================================================
void ZelkPresetSystem::checkPresetFolder()
{
    const juce::File folder (presetFolder);

    // A plain file at the folder path is moved aside to a free sibling name so the directory can
    // be made.
    if (folder.existsAsFile())
        if (! folder.moveFileTo (folder.getNonexistentSibling()))
            juce::Logger::writeToLog ("Could not move file in the way of the presets.");

    // An existing folder is left untouched: neither the legacy copy nor the factory archive runs
    // again.
    if (folder.exists())
        return;

    const juce::File oldFolder (legacyFolder);

    // The legacy folder is copied first, so extracting the factory archive afterwards replaces
    // legacy files of the same names.
    if (legacyFolder.isNotEmpty() && oldFolder.isDirectory())
        if (folder.getParentDirectory().createDirectory())
            oldFolder.copyDirectoryTo (folder);

    extractFactoryPresets();
}

void ZelkPresetSystem::extractFactoryPresets()
{
    const juce::File folder (presetFolder);
    // The User group folder is made even when there is no archive, so saves have a target.
    folder.createDirectory();
    juce::File (presetFolder + "/" + userGroupName).createDirectory();

    if (factoryArchiveData == nullptr || factoryArchiveSize <= 0)
        return;

    // The stream reads the archive in place without copying it, and the ZipFile deletes the
    // stream, so the archive memory must stay valid while it unpacks.
    juce::ZipFile archive (new juce::MemoryInputStream (factoryArchiveData, (size_t) factoryArchiveSize, false), true);
    // Entries unpack relative to the presets folder's parent, so an entry lands inside the presets
    // folder only when its path begins with that folder's name; existing files are overwritten.
    archive.uncompressTo (folder.getParentDirectory(), true);
}

void ZelkPresetSystem::readDefaultPreset (const juce::File& file, juce::StringPairArray& values)
{
    const auto root = parseFile (file);

    if (root == nullptr)
    {
        warn (defaultLoadFailTitle, defaultUnreadableText);
        return;
    }

    if (! isStateTag (root->getTagName()))
    {
        if (auto* mapper = findMapper (root->getTagName()))
        {
            // A legacy default keeps only its parameter values; the mapper's non-parameter values
            // are dropped.
            auto discarded = makeValueSet();
            mapper->map (*root, values, discarded);
        }
        else
        {
            warn (defaultLoadFailTitle, defaultUnknownFormatText);
        }

        return;
    }

    // A state-format default without paramValues warns and leaves values unchanged.
    if (auto* paramValues = findChild (*root, ZelkPresetXmlNames::paramValues))
        readAttributes (paramValues, values);
    else
        warn (defaultLoadFailTitle, defaultUnreadableText);
}

//==============================================================================
juce::String ZelkPresetSystem::getPresetValue (const juce::String& key) { return currentValues[key]; }
juce::String ZelkPresetSystem::getCurrentPresetGroup() { return currentPresetGroup; }
juce::String ZelkPresetSystem::getCurrentPresetName() { return currentPresetName; }

juce::StringArray ZelkPresetSystem::getPresetGroups()
{
    // Only direct sub-folders count as groups; files lying in the presets folder are ignored.
    auto folders = juce::File (presetFolder).findChildFiles (juce::File::findDirectories, false, "*");
    PresetNameOrder::sortByFileName (folders);

    // Saves go to the folder named exactly "User": of several that differ only in case (possible
    // where file names are case-sensitive), that one is met first and stays.
    std::stable_partition (folders.begin(), folders.end(),
                           [this] (const juce::File& folder) { return folder.getFileName() == userGroupName; });

    // groupNames is rebuilt on each call.
    groupNames.clear();
    int userFolderCount = 0;

    // Example: with folders "Bass", "user" and "User", the partition puts "User" first; "User" is
    // counted 1 and kept, "user" is counted 2 and moved beside the presets folder under the folder
    // path plus "2OtherUserFolder" and the time in milliseconds, and the list returned is "Bass",
    // "User".
    for (auto& folder : folders)
    {
        const auto name = folder.getFileName();

        if (! name.equalsIgnoreCase (userGroupName))
        {
            groupNames.add (name);
            continue;
        }

        // A second folder that differs from "User" only in case would make saves ambiguous.
        if (++userFolderCount > 1)
            folder.moveFileTo (juce::File (presetFolder + juce::String (userFolderCount) + "OtherUserFolder"
                                           + juce::String (juce::Time::currentTimeMillis())));
    }

    // When no folder matched, even ignoring case, the User folder is created so the listed group
    // exists.
    if (userFolderCount == 0)
        juce::File (presetFolder + "/" + userGroupName).createDirectory();

    // The User group is appended last exactly once, under its exact-case name, whatever case the
    // kept folder has.
    groupNames.add (ZelkPresetXmlNames::userGroup);
    return groupNames;
}

juce::StringArray ZelkPresetSystem::getPresetNames (const juce::String& group)
{
    // Only ".zpf" files lying directly in the group folder are listed; the group name is joined
    // into the path as given.
    auto files = juce::File (presetFolder + "/" + group).findChildFiles (juce::File::findFiles, false, "*" + presetExtension);
    PresetNameOrder::sortByFileName (files);

    juce::StringArray names;

    for (auto& file : files)
        names.add (file.getFileNameWithoutExtension());

    return names;
}

void ZelkPresetSystem::showPresetFolder()
{
    juce::File (presetFolder).revealToUser();
}

//==============================================================================
void ZelkPresetSystem::loadPreset (const juce::String& group, const juce::String& name)
{
    const auto file = getPresetFile (group, name);

    if (! file.existsAsFile())
    {
        warn (loadFailTitle, presetLoadFailText);
        return;
    }

    // A missing file and a state file without paramValues warn; an unreadable file or an unknown
    // legacy format returns without a message.
    const auto root = parseFile (file);

    if (root == nullptr)
        return;

    auto values = makeValueSet();

    if (! isStateTag (root->getTagName()))
    {
        auto* mapper = findMapper (root->getTagName());

        if (mapper == nullptr)
            return;

        // A preset never changes the editor size.
        auto nonParameterValues = makeValueSet();
        mapper->map (*root, values, nonParameterValues);
    }
    else
    {
        auto* paramValues = findChild (*root, ZelkPresetXmlNames::paramValues);

        if (paramValues == nullptr)
        {
            warn (loadFailTitle, presetLoadFailText);
            return;
        }

        readAttributes (paramValues, values);
    }

    // Values are applied and made current only once they are complete, so each failure path above
    // leaves the owner and the current preset unchanged.
    owner->setParameterValues (values);
    currentPresetName = name;
    currentPresetGroup = group;
    // currentValues is replaced, not merged, so keys absent from the preset drop out of the
    // current values.
    currentValues.clear();
    currentValues.addArray (values);
}

void ZelkPresetSystem::saveUserPreset (const juce::String& name, juce::Component* dialogParent)
{
    // The name is made file-safe, and that legal name is what becomes current, so it can differ
    // from what was typed.
    const auto legalName = juce::File::createLegalFileName (name);
    const auto file = getPresetFile (userGroupName, legalName);

    // Declining the overwrite question returns before anything is read or written.
    if (file.existsAsFile()
        && ! ZelkMessageBoxes::getInstance().askOkCancel ("File Already Exists", "That file already exists, are you sure?",
                                                          "Save", "Cancel", dialogParent))
        return;

    // currentValues is not cleared first, so keys the owner does not set keep their earlier text
    // and are saved too.
    owner->getParameterValues (currentValues);

    juce::XmlElement root (stateTag);
    writeAttributes (root.createNewChildElement (ZelkPresetXmlNames::paramValues), currentValues);

    // Written to a temporary file that then replaces the target, so a failed write keeps the old file.
    root.writeTo (file, {});

    currentPresetGroup = userGroupName;
    currentPresetName = legalName;
}

//==============================================================================
ZelkPresetUIAccess* ZelkPresetSystem::getUIAccess() { return this; }

void ZelkPresetSystem::addLegacyMapper (ZelkPresetLegacyMapper* mapper)
{
    // Mappers are consulted in the order added; the OwnedArray deletes them together with the
    // preset system.
    legacyMappers.add (mapper);
}

void ZelkPresetSystem::saveStateForHost (juce::MemoryBlock& destData)
{
    // Root layout: currentPreset (name, group and its own paramValues), then the live paramValues
    // and nonParamValues; findChild reads only direct children, so the two paramValues elements do
    // not collide.
    juce::XmlElement root (stateTag);

    auto* current = root.createNewChildElement (ZelkPresetXmlNames::currentPreset);
    current->setAttribute (ZelkPresetXmlNames::presetName, getCurrentPresetName());
    current->setAttribute (ZelkPresetXmlNames::presetGroupName, getCurrentPresetGroup());
    writeAttributes (current->createNewChildElement (ZelkPresetXmlNames::paramValues), currentValues);

    auto parameterValues = makeValueSet();
    owner->getParameterValues (parameterValues);
    writeAttributes (root.createNewChildElement (ZelkPresetXmlNames::paramValues), parameterValues);

    auto nonParameterValues = makeValueSet();
    owner->getNonParameterValues (nonParameterValues);
    writeAttributes (root.createNewChildElement (ZelkPresetXmlNames::nonParamValues), nonParameterValues);

    // The length field starts as 0 and is patched once the size of the text is known.
    destData.reset();
    {
        // The inner scope destroys the stream, which trims destData to the bytes written before
        // its size is read below.
        juce::MemoryOutputStream out (destData, false);
        out.writeInt ((int) stateMagic);
        out.writeInt (0);
        root.writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        // A terminating zero byte follows the text; it is excluded from the stored length.
        out.writeByte (0);
    }

    // Length is the total size minus 8 header bytes and the terminating zero: 100 bytes of XML
    // give a 109-byte block and a stored length of 100, written little-endian like the magic.
    const auto textLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) destData.getSize() - 9);
    std::memcpy (static_cast<char*> (destData.getData()) + 4, &textLength, sizeof (textLength));
}

void ZelkPresetSystem::loadStateFromHost (const void* data, int sizeInBytes)
{
    // Failure codes shown to the user: 1 unreadable block, 2 no root paramValues, 3 no
    // nonParamValues, 4 unknown root tag.
    const auto root = unwrapStateBlock (data, sizeInBytes);

    if (root == nullptr)
    {
        warn (loadFailTitle, hostStateFailure (1));
        return;
    }

    if (! isStateTag (root->getTagName()))
    {
        auto* mapper = findMapper (root->getTagName());

        if (mapper == nullptr)
        {
            warn (loadFailTitle, hostStateFailure (4));
            writeDebugDump (*root);
            return;
        }

        // A legacy state applies both value sets but leaves the current preset's name, group and
        // values as they were.
        auto parameterValues = makeValueSet();
        auto nonParameterValues = makeValueSet();
        mapper->map (*root, parameterValues, nonParameterValues);
        owner->setParameterValues (parameterValues);
        owner->setNonParameterValues (nonParameterValues);
        return;
    }

    // Cleared before branching, so each path below refills currentValues from either the state or
    // defaultValues.
    currentValues.clear();

    if (auto* current = findChild (*root, ZelkPresetXmlNames::currentPreset))
    {
        // Missing attributes give "unknown" rather than keeping the old name and group.
        currentPresetName = current->getStringAttribute (ZelkPresetXmlNames::presetName, unknownAttribute);
        currentPresetGroup = current->getStringAttribute (ZelkPresetXmlNames::presetGroupName, unknownAttribute);

        if (auto* currentParamValues = findChild (*current, ZelkPresetXmlNames::paramValues))
        {
            readAttributes (currentParamValues, currentValues);
        }
        else
        {
            // A currentPreset without its own paramValues takes the default values and ends the
            // load here, so neither value set reaches the owner.
            currentValues.addArray (defaultValues);
            return;
        }
    }
    else
    {
        // Without currentPreset, the name and group keep their previous values; only the values
        // fall back to the defaults.
        currentValues.addArray (defaultValues);
    }

    auto* paramValues = findChild (*root, ZelkPresetXmlNames::paramValues);

    // The current preset is already updated at this point, so this failure leaves it changed while
    // the parameters stay unapplied.
    if (paramValues == nullptr)
    {
        warn (loadFailTitle, hostStateFailure (2));
        writeDebugDump (*root);
        return;
    }

    auto parameterValues = makeValueSet();
    readAttributes (paramValues, parameterValues);
    owner->setParameterValues (parameterValues);

    // When nonParamValues is missing the parameters are already applied and only the editor size
    // is left alone, hence a partial load.
    if (auto* nonParamValues = findChild (*root, ZelkPresetXmlNames::nonParamValues))
    {
        auto nonParameterValues = makeValueSet();
        readAttributes (nonParamValues, nonParameterValues);
        owner->setNonParameterValues (nonParameterValues);
    }
    else
    {
        warn (partialLoadFailTitle, hostStateFailure (3));
        writeDebugDump (*root);
    }
}

void ZelkPresetSystem::writeDebugDump (const juce::XmlElement& state)
{
    // Dumps go to a "debug" folder beside the presets folder, one per failure, named "hostLoad"
    // plus the time in milliseconds, with no extension.
    const auto folderPath = juce::File (presetFolder).getParentDirectory().getFullPathName() + "/debug/";
    const juce::File folder (folderPath);

    if (! folder.exists())
        folder.createDirectory();

    const auto fileName = juce::File::createLegalFileName ("hostLoad" + juce::String (juce::Time::currentTimeMillis()));
    state.writeTo (juce::File (folderPath + fileName), {});
}

//==============================================================================
void ZelkPresetSystem::readAttributes (const juce::XmlElement* element, juce::StringPairArray& values)
{
    // A null element adds nothing.
    if (element == nullptr)
        return;

    // set overwrites: in a case-ignoring set, attributes "Gain" then "gain" leave the key "Gain"
    // holding the later text.
    for (int i = 0; i < element->getNumAttributes(); ++i)
        values.set (element->getAttributeName (i), element->getAttributeValue (i));
}

void ZelkPresetSystem::writeAttributes (juce::XmlElement* element, const juce::StringPairArray& values)
{
    if (element == nullptr)
        return;

    const auto& keys = values.getAllKeys();
    const auto& texts = values.getAllValues();

    // Keys and values are parallel arrays, so index i pairs them.
    for (int i = 0; i < keys.size(); ++i)
        element->setAttribute (keys[i], texts[i]);
}

//==============================================================================
ZelkPresetLegacyMapper* ZelkPresetSystem::findMapper (const juce::String& tagName)
{
    // The first mapper whose canMap accepts the tag wins, even if a later one would too.
    for (auto* mapper : legacyMappers)
        if (mapper->canMap (tagName))
            return mapper;

    return nullptr;
}

bool ZelkPresetSystem::isStateTag (const juce::String& tagName) const
{
    // Root tags match the state tag ignoring case.
    return tagName.equalsIgnoreCase (stateTag);
}

juce::File ZelkPresetSystem::getPresetFile (const juce::String& group, const juce::String& name) const
{
    // Example: group "User" and name "Pad" give the presets folder path followed by
    // "/User/Pad.zpf".
    return juce::File (presetFolder + "/" + group + "/" + name + presetExtension);
}

juce::StringPairArray ZelkPresetSystem::makeValueSet()
{
    // true makes keys compare ignoring case, matching currentValues and defaultValues.
    return juce::StringPairArray (true);
}

const juce::XmlElement* ZelkPresetSystem::findChild (const juce::XmlElement& parent, const juce::String& name)
{
    // Compared ignoring case without XmlElement::getChildByName, which asserts on a case mismatch.
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;

    // Only direct children are searched and the first match wins; null when none matches.
    return nullptr;
}
