/*
 * Builds the component states JUCE's VST3 client writes, layer by layer, and records where each
 * header field lands so that damage can be aimed at it. Each builder adds fields through
 * appendField, which grows the block and records a FieldPlace. A builder nests an inner State
 * through appendShifted, which moves the inner places by the bytes already in front. States are
 * built innermost first: withPrivateData, then inBank, then withVstwHeader or inPresetFile. write
 * and read are the only encoders of field values, in the width and byte order that a place states.
 */
#include "ComponentStateLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
using Field = ComponentStateLayout::Field;
using State = ComponentStateLayout::State;

// Packs four characters with the first in the top byte, so "ABCD" gives 0x41424344, and writing
// that big-endian reproduces the characters in order.
constexpr juce::uint32 fourCC (const char* code)
{
    return ((juce::uint32) (juce::uint8) code[0] << 24) | ((juce::uint32) (juce::uint8) code[1] << 16)
           | ((juce::uint32) (juce::uint8) code[2] << 8) | (juce::uint32) (juce::uint8) code[3];
}

/** Appends a state behind new leading bytes, shifting the places of its fields. */
void appendShifted (State& outer, const State& inner)
{
    // The shift is the outer state's size before the append, so an inner field at offset 0
    // appended behind a 16-byte header lands at offset 16.
    const auto shift = outer.bytes.getSize();
    outer.bytes.append (inner.bytes.getData(), inner.bytes.getSize());

    for (auto place : inner.fields)
    {
        place.offset += shift;
        outer.fields.push_back (place);
    }
}

void appendField (State& state, Field field, juce::uint64 value, size_t width, bool bigEndian)
{
    // The place is taken at the old end, and setSize with true zero-fills the new width before
    // write fills it, so the field's bytes are exactly its value.
    const ComponentStateLayout::FieldPlace place { field, state.bytes.getSize(), width, bigEndian };
    state.bytes.setSize (state.bytes.getSize() + width, true);
    ComponentStateLayout::write (state.bytes, place, value);
    state.fields.push_back (place);
}
} // namespace

const char* ComponentStateLayout::getFieldName (Field field)
{
    switch (field)
    {
        case Field::vstwId:             return "VstW id";
        case Field::vstwHeaderLength:   return "VstW header length";
        case Field::vstwVersion:        return "VstW version";
        case Field::vstwBypass:         return "VstW bypass";
        case Field::bankId:             return "CcnK id";
        case Field::bankByteSize:       return "CcnK byte size";
        case Field::bankFxId:           return "CcnK FBCh id";
        case Field::bankVersion:        return "CcnK version";
        case Field::bankPluginId:       return "CcnK plug-in ID";
        case Field::bankPluginVersion:  return "CcnK plug-in version";
        case Field::bankChunkSize:      return "CcnK chunk size";
        case Field::stateMagic:         return "processor magic";
        case Field::stateLength:        return "processor length";
        case Field::privateLeadingZero: return "private-data leading int64";
        case Field::privateData:        return "private data";
        case Field::privateDataSize:    return "private-data size";
        case Field::privateMagic:       return "private-data magic";
        case Field::presetId:           return "vstpreset id";
        case Field::presetClassId:      return "vstpreset class ID";
        case Field::presetListOffset:   return "vstpreset chunk-list offset";
        case Field::presetListId:       return "vstpreset List id";
        case Field::presetEntryCount:   return "vstpreset entry count";
        case Field::presetEntryId:      return "vstpreset entry id";
        case Field::presetEntryOffset:  return "vstpreset entry offset";
        case Field::presetEntrySize:    return "vstpreset entry size";
    }

    // Reached only for a value outside the enumerators, such as a cast integer.
    return "?";
}

const ComponentStateLayout::FieldPlace* ComponentStateLayout::State::find (Field field) const
{
    for (const auto& place : fields)
        if (place.field == field)
            return &place;

    return nullptr;
}

//==============================================================================
juce::MemoryBlock ComponentStateLayout::privateData (bool bypassed)
{
    // The tree's type is the same text as the trailer's closing magic, and the tree carries only
    // the "Bypass" property.
    juce::ValueTree tree (privateMagic);
    tree.setProperty ("Bypass", juce::var (bypassed), nullptr);

    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

ComponentStateLayout::State ComponentStateLayout::withPrivateData (const juce::MemoryBlock& processorState,
                                                                   const juce::MemoryBlock& privateBytes)
{
    State state;
    state.bytes = processorState;

    // The magic and length fields are recorded only when the block holds the 8 bytes they need; a
    // shorter block still gets the trailer.
    if (processorState.getSize() >= 8)
    {
        state.fields.push_back ({ Field::stateMagic, 0, 4, false });
        state.fields.push_back ({ Field::stateLength, 4, 4, false });
    }

    // The trailer order must match what stripJucePrivateData reads back from the end: an int64
    // zero, the data, its size as a little-endian int64, then the 15 magic bytes with no
    // terminator.
    appendField (state, Field::privateLeadingZero, 0, 8, false);
    state.fields.push_back ({ Field::privateData, state.bytes.getSize(), privateBytes.getSize(), false });
    state.bytes.append (privateBytes.getData(), privateBytes.getSize());
    appendField (state, Field::privateDataSize, privateBytes.getSize(), 8, false);
    state.fields.push_back ({ Field::privateMagic, state.bytes.getSize(), privateMagicSize, false });
    state.bytes.append (privateMagic, privateMagicSize);
    state.name = "processor block with private data";
    return state;
}

ComponentStateLayout::State ComponentStateLayout::inBank (const State& chunk)
{
    const auto chunkSize = (juce::uint64) chunk.bytes.getSize();

    State bank;
    appendField (bank, Field::bankId, fourCC ("CcnK"), 4, true);
    // The byte size counts everything after the id and the size field itself: for a 100-byte chunk
    // it is 160 - 8 + 100 = 252.
    appendField (bank, Field::bankByteSize, bankHeaderSize - 8 + chunkSize, 4, true);
    appendField (bank, Field::bankFxId, fourCC ("FBCh"), 4, true);
    appendField (bank, Field::bankVersion, 2, 4, true);
    appendField (bank, Field::bankPluginId, pluginId, 4, true);
    appendField (bank, Field::bankPluginVersion, pluginVersionCode, 4, true);
    // After six 4-byte fields the bank is 24 bytes long. Padding to byte 156 zero-fills the
    // program count and the reserved bytes, so the chunk size lands at 156 and the chunk at 160.
    bank.bytes.setSize (bankChunkSizeOffset, true);
    appendField (bank, Field::bankChunkSize, chunkSize, 4, true);
    appendShifted (bank, chunk);
    bank.name = "CcnK bank";
    return bank;
}

ComponentStateLayout::State ComponentStateLayout::withVstwHeader (const State& bank, bool bypassed)
{
    State state;
    appendField (state, Field::vstwId, fourCC ("VstW"), 4, true);
    // The length counts the bytes after the first 8, so readers find the bank at 8 + 8 = 16.
    appendField (state, Field::vstwHeaderLength, 8, 4, true);
    appendField (state, Field::vstwVersion, 1, 4, true);
    appendField (state, Field::vstwBypass, bypassed ? 1 : 0, 4, true);
    appendShifted (state, bank);
    state.name = "VstW header and CcnK bank";
    return state;
}

ComponentStateLayout::State ComponentStateLayout::inPresetFile (const State& component, bool withMetaInfo)
{
    State preset;
    // Only the id is a recorded field. The version 1 at byte 4 is written through a place that is
    // not kept, so damage is never aimed at it.
    preset.fields.push_back ({ Field::presetId, 0, 4, false });
    preset.bytes.append ("VST3", 4);
    preset.bytes.setSize (8, true);
    write (preset.bytes, { Field::presetId, 4, 4, false }, 1);

    // The client does not read the class ID; the factory's ID of the component would stand here.
    preset.fields.push_back ({ Field::presetClassId, 8, 32, false });
    preset.bytes.append (juce::String::repeatedString ("0", 32).toRawUTF8(), 32);
    // Ends the header at byte 48 (4 id + 4 version + 32 class ID + 8 offset). The offset stays
    // zero until the list's position is known.
    appendField (preset, Field::presetListOffset, 0, 8, false);

    struct Entry
    {
        const char* id;
        size_t offset, size;
    };
    std::vector<Entry> entries;

    if (withMetaInfo)
    {
        const juce::String metaInfo ("<?xml version=\"1.0\" encoding=\"utf-8\"?><MetaInfo/>");
        // Each entry's offset is taken before its bytes are appended, so it is the chunk's start
        // within the body.
        entries.push_back ({ "Info", preset.bytes.getSize(), metaInfo.getNumBytesAsUTF8() });
        preset.bytes.append (metaInfo.toRawUTF8(), metaInfo.getNumBytesAsUTF8());
    }

    entries.push_back ({ "Comp", preset.bytes.getSize(), component.bytes.getSize() });
    appendShifted (preset, component);

    // The list starts at the current end, after every chunk, so this offset can only be written
    // once all chunks are in.
    write (preset.bytes, *preset.find (Field::presetListOffset), preset.bytes.getSize());
    preset.fields.push_back ({ Field::presetListId, preset.bytes.getSize(), 4, false });
    preset.bytes.append ("List", 4);
    appendField (preset, Field::presetEntryCount, entries.size(), 4, false);

    for (const auto& entry : entries)
    {
        const bool isComponent = juce::String (entry.id) == "Comp";
        State record;
        record.bytes.append (entry.id, 4);
        appendField (record, Field::presetEntryOffset, entry.offset, 8, false);
        appendField (record, Field::presetEntrySize, entry.size, 8, false);

        // Damage aimed at the entries goes to the component's entry, the one the client reads.
        if (isComponent)
            record.fields.insert (record.fields.begin(), { Field::presetEntryId, 0, 4, false });
        else
            record.fields.clear();

        appendShifted (preset, record);
    }

    preset.name = withMetaInfo ? ".vstpreset body" : "Ardour session chunk";
    return preset;
}

juce::MemoryBlock ComponentStateLayout::processorBlock (const juce::String& xmlText)
{
    juce::MemoryOutputStream out;
    // writeInt writes little-endian 32-bit values: the magic, then the XML's byte length, which
    // leaves out the zero byte that follows the text.
    out.writeInt (0x21324356);
    out.writeInt ((int) xmlText.getNumBytesAsUTF8());
    out << xmlText;
    out.writeByte (0);
    return out.getMemoryBlock();
}

//==============================================================================
juce::MemoryBlock ComponentStateLayout::hostState (const juce::MemoryBlock& component, const juce::MemoryBlock* controller)
{
    // The element names are the ones componentOf and HostedQuorvane::extractProcessorState read
    // back. Each state is base64 text inside its element, and copyXmlToBinary puts the XML in
    // JUCE's binary form.
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());

    if (controller != nullptr)
        xml.createNewChildElement ("IEditController")->addTextElement (controller->toBase64Encoding());

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    return state;
}

juce::MemoryBlock ComponentStateLayout::componentOf (const juce::MemoryBlock& hostState)
{
    // Any failure gives an empty block: no XML, no "IComponent" element, or bad base64.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (xml == nullptr)
        return {};

    const auto* element = xml->getChildByName ("IComponent");
    juce::MemoryBlock component;

    if (element == nullptr || ! component.fromBase64Encoding (element->getAllSubText()))
        return {};

    return component;
}

//==============================================================================
void ComponentStateLayout::write (juce::MemoryBlock& bytes, const FieldPlace& place, juce::uint64 value)
{
    jassert (place.offset + place.width <= bytes.getSize() && place.width <= 8);

    for (size_t i = 0; i < place.width; ++i)
    {
        // Big-endian puts the most significant byte first: 0x0102 at width 4 becomes 00 00 01 02,
        // and little-endian becomes 02 01 00 00. Bits above the width are dropped.
        const auto shift = 8 * (place.bigEndian ? place.width - 1 - i : i);
        bytes[place.offset + i] = (char) (juce::uint8) (value >> shift);
    }
}

juce::uint64 ComponentStateLayout::read (const juce::MemoryBlock& bytes, const FieldPlace& place)
{
    jassert (place.offset + place.width <= bytes.getSize() && place.width <= 8);

    juce::uint64 value = 0;
    for (size_t i = 0; i < place.width; ++i)
    {
        const auto shift = 8 * (place.bigEndian ? place.width - 1 - i : i);
        // Each byte is widened unsigned before the shift, so the result is zero-extended and bytes
        // of 0x80 or more do not sign-extend.
        value |= (juce::uint64) (juce::uint8) bytes[place.offset + i] << shift;
    }

    return value;
}
