#pragma once

#include "ZelkPresetLegacyMapper.h"
#include "ZelkPresetProcessorAccess.h"
#include "ZelkPresetUIAccess.h"
#include "ZelkPresettable.h"

/** The preset library: preset files in group folders, the current preset, the host state block.

    The presets folder holds one sub-folder per group; every ".zpf" file in a group folder is a
    preset. On first use the folder is filled from the factory archive built into the module.

    Threads: the listings, accessors and preset load/save run on the message thread; the host state
    calls run on the host's state thread. Nothing is locked: the current preset is shared between
    them, as hosts make their state calls on the message thread. Message boxes go through
    ZelkMessageBoxes, which never blocks a thread that cannot run a modal loop.
*/
class ZelkPresetSystem final : public ZelkPresetUIAccess,
                               public ZelkPresetProcessorAccess
{
public:
    /** Makes sure the presets folder exists (unpacking the factory archive and carrying over the
        old presets folder when it is first made) and reads the default preset's values as the
        current preset's, without applying them. The archive is not copied and must outlive this.
    */
    ZelkPresetSystem (const juce::String& presetFolderPath,
                      const juce::String& stateTag,
                      ZelkPresettable* owner,
                      const void* factoryArchiveData,
                      int factoryArchiveSize,
                      const juce::String& defaultGroup,
                      const juce::String& defaultPresetName,
                      const juce::String& legacyFolderPath);

    /** Deletes the legacy mappers, the last added first. */
    ~ZelkPresetSystem();

    //==============================================================================
    juce::String getPresetValue (const juce::String& key) override;
    juce::String getCurrentPresetGroup() override;
    juce::String getCurrentPresetName() override;
    juce::StringArray getPresetGroups() override;
    juce::StringArray getPresetNames (const juce::String& group) override;
    void saveUserPreset (const juce::String& name, juce::Component* dialogParent) override;
    void loadPreset (const juce::String& group, const juce::String& name) override;
    void showPresetFolder() override;

    //==============================================================================
    ZelkPresetUIAccess* getUIAccess() override;
    void addLegacyMapper (ZelkPresetLegacyMapper* mapper) override;
    void saveStateForHost (juce::MemoryBlock& destData) override;
    void loadStateFromHost (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Unpacks the factory archive into the presets folder, replacing files of the same names.
        User presets under other names and the current preset stay as they are.
    */
    void extractFactoryPresets();

    /** Sets every attribute of the element into values, in document order; values is not cleared. */
    static void readAttributes (const juce::XmlElement* element, juce::StringPairArray& values);

    /** Sets one attribute per pair, in pair order. */
    static void writeAttributes (juce::XmlElement* element, const juce::StringPairArray& values);

    /** The state block's magic number (JUCE's XML-in-binary layout). */
    static constexpr juce::uint32 stateMagic = 0x21324356;

private:
    void checkPresetFolder();
    void readDefaultPreset (const juce::File& file, juce::StringPairArray& values);
    void writeDebugDump (const juce::XmlElement& state);

    /** The first mapper, in order of addition, that accepts the tag; null when none does. */
    ZelkPresetLegacyMapper* findMapper (const juce::String& tagName);
    bool isStateTag (const juce::String& tagName) const;
    juce::File getPresetFile (const juce::String& group, const juce::String& name) const;

    static juce::StringPairArray makeValueSet();
    static const juce::XmlElement* findChild (const juce::XmlElement& parent, const juce::String& name);

    juce::String presetFolder;
    juce::String legacyFolder;
    juce::String stateTag;
    const void* factoryArchiveData;
    int factoryArchiveSize;
    juce::String defaultGroup;
    juce::String defaultPresetName;
    ZelkPresettable* owner;
    juce::String userGroupName;
    juce::StringPairArray currentValues { true };
    juce::StringPairArray defaultValues { true };
    juce::String currentPresetName;
    juce::String currentPresetGroup;
    juce::StringArray groupNames;
    juce::OwnedArray<ZelkPresetLegacyMapper> legacyMappers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelkPresetSystem)
};
