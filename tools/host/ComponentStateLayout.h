#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The byte layouts in which JUCE's VST3 client, built to replace a VST2 plug-in, writes and
    accepts a component state, with the place of every header field in them.

    Used by the tests and tools that build, damage and restore such states through the VST3
    boundary. Layouts, outermost first:
    - "VstW" header (16 bytes, big-endian): id, header length after the first 8 bytes (8), version
      (1), bypass; then a bank record.
    - "CcnK" bank record (160 bytes, big-endian, the fxb bank of VST2): id, byte size of the rest
      of the bank, "FBCh", version (2), the plug-in's VST2 ID "Pwa7", its version code, program
      count, reserved bytes, and at byte 156 the size of the chunk that follows at byte 160.
    - The chunk: the processor's own block ("VC2!", its length, XML, a zero byte), then JUCE's
      private data: an int64 0, a ValueTree "JUCEPrivateData" with the "Bypass" property, the
      size of that tree as int64 (little-endian) and the 15 bytes "JUCEPrivateData".
    - A ".vstpreset" body around any of these, as Steinberg's preset files and Ardour's saved
      sessions store it: "VST3", version 1, the class ID as 32 ASCII characters, the int64 offset
      of the chunk list, the chunks, then "List", the entry count and 20-byte entries (id, int64
      offset, int64 size), all little-endian.
    Stateless: every function may be called from any thread.
*/
class ComponentStateLayout final
{
public:
    /** Every header field a reader of these layouts takes a size, offset, count or id from. */
    enum class Field
    {
        vstwId, vstwHeaderLength, vstwVersion, vstwBypass,
        bankId, bankByteSize, bankFxId, bankVersion, bankPluginId, bankPluginVersion, bankChunkSize,
        stateMagic, stateLength,
        privateLeadingZero, privateData, privateDataSize, privateMagic,
        presetId, presetClassId, presetListOffset, presetListId, presetEntryCount,
        presetEntryId, presetEntryOffset, presetEntrySize
    };

    static constexpr int numFields = (int) Field::presetEntrySize + 1;

    /** A short name of a field, for reports. */
    static const char* getFieldName (Field field);

    /** Where a field lies in a state: its first byte, its width in bytes and its byte order. */
    struct FieldPlace
    {
        Field field;
        size_t offset;
        size_t width;
        bool bigEndian;
    };

    /** A component state and the places of its header fields. */
    struct State
    {
        juce::String name;
        juce::MemoryBlock bytes;
        std::vector<FieldPlace> fields;

        /** The place of a field, or nullptr when this layout has no such field. */
        const FieldPlace* find (Field field) const;
    };

    //==============================================================================
    /** JUCE's private data as the client writes it: only the bypass value. */
    static juce::MemoryBlock privateData (bool bypassed);

    /** The processor's block followed by JUCE's private-data trailer. */
    static State withPrivateData (const juce::MemoryBlock& processorState, const juce::MemoryBlock& privateData);

    /** A "CcnK" bank record around a chunk, the chunk size stating the chunk's full length. */
    static State inBank (const State& chunk);

    /** A "VstW" header in front of a bank record: the layout the client writes. */
    static State withVstwHeader (const State& bank, bool bypassed);

    /** A ".vstpreset" body whose "Comp" chunk is the given component state. With a meta-info
        entry it is laid out as a preset file (an "Info" chunk listed before the component), without
        it as Ardour saves a plug-in's state in a session.
    */
    static State inPresetFile (const State& component, bool withMetaInfo);

    /** The processor block written by the plug-in's own saver for this XML text. */
    static juce::MemoryBlock processorBlock (const juce::String& xmlText);

    //==============================================================================
    /** The host-side state of JUCE's VST3 hosting ("VST3PluginState" XML in JUCE's binary form)
        carrying a component state and, when given, an edit-controller state.
    */
    static juce::MemoryBlock hostState (const juce::MemoryBlock& component, const juce::MemoryBlock* controller = nullptr);

    /** The component state inside a host-side state; empty when there is none. */
    static juce::MemoryBlock componentOf (const juce::MemoryBlock& hostState);

    //==============================================================================
    /** Writes an integer of the field's width and byte order at its place. The state must be
        long enough.
    */
    static void write (juce::MemoryBlock& bytes, const FieldPlace& place, juce::uint64 value);

    /** Reads the field at its place as an unsigned integer of its width (widths 4 and 8). */
    static juce::uint64 read (const juce::MemoryBlock& bytes, const FieldPlace& place);

    static constexpr size_t vstwHeaderSize = 16;
    static constexpr size_t bankHeaderSize = 160;
    static constexpr size_t bankChunkSizeOffset = 156;
    static constexpr size_t presetHeaderSize = 48;
    static constexpr size_t presetEntrySize = 20;
    static constexpr const char* privateMagic = "JUCEPrivateData";
    static constexpr size_t privateMagicSize = 15;

    /** The plug-in's VST2-compatible ID ("Pwa7") and version code, as the bank record holds them. */
    static constexpr juce::uint32 pluginId = 0x50776137;
    static constexpr juce::uint32 pluginVersionCode = 0x10000;

private:
    ComponentStateLayout() = delete;
};
