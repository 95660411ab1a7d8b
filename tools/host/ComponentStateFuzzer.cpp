/*
 * Feeds a hosted instance a long run of damaged saved states and checks that it survives each one.
 * The constructor reads the instance's current state, keeps its processor XML and wraps it into
 * five nested seeds. run draws a seed per case and damages it anywhere or aimed at one field; now
 * and then it builds a fresh state with odd stored editor sizes instead, and it sometimes adds a
 * damaged controller state. restoreAndCheck loads the result, processes random audio and requires
 * finite output and a state that still saves, plus the editor check that setOpensEditor may turn
 * on. Every random choice here comes from one generator built from the given seed.
 */
#include "ComponentStateFuzzer.h"

#include <cmath>
#include <cstring>

namespace
{
using Field = ComponentStateLayout::Field;
using FieldPlace = ComponentStateLayout::FieldPlace;

// Markup for the processor's XML and the ids the client looks for, so damage can also form
// headers in the wrong place.
const char* const fragments[] { "<", ">", "/>", "\"", "=", "&amp;", "&#0;", "<paramValues ", "<currentPreset ",
                                "<nonParamValues ", "<ZelkQuorvaneV1c ", "<![CDATA[", "\xf0", "\xc3", "\xff\xfe",
                                "VstW", "CcnK", "FBCh", "VC2!", "VST3", "List", "Comp", "JUCEPrivateData" };

// Scans every sample; one NaN or infinity in any channel fails the case.
bool isFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

bool isBypassed (HostedQuorvane& host)
{
    auto* bypass = host.getInstance().getBypassParameter();
    // No bypass parameter counts as not bypassed; the value is normalised, so 0.5 is the switching
    // point.
    return bypass != nullptr && bypass->getValue() >= 0.5f;
}
} // namespace

ComponentStateFuzzer::ComponentStateFuzzer (HostedQuorvane& hostToUse, juce::int64 randomSeed)
    : host (hostToUse),
      random (randomSeed),
      bypassed (isBypassed (hostToUse)),
      audio (2, hostToUse.getBlockSize())
{
    // The seeds are built from the instance's own saved state, so each damaged case departs from
    // one it accepts.
    const auto processorState = HostedQuorvane::extractProcessorState (host.getState());
    processorDocument = juce::AudioProcessor::getXmlFromBinary (processorState.getData(), (int) processorState.getSize());
    jassert (processorDocument != nullptr);

    const auto chunk = ComponentStateLayout::withPrivateData (processorState, ComponentStateLayout::privateData (bypassed));
    const auto bank = ComponentStateLayout::inBank (chunk);
    auto written = ComponentStateLayout::withVstwHeader (bank, bypassed);
    written.name = "state as the client writes it";

    // Each seed wraps the one before: processor block plus private data, that chunk in a bank, the
    // bank under a VstW header, then two preset-file forms of it, so damage can strike at every
    // depth.
    seeds.push_back (written);
    seeds.push_back (bank);
    seeds.push_back (chunk);
    seeds.push_back (ComponentStateLayout::inPresetFile (written, false));
    seeds.push_back (ComponentStateLayout::inPresetFile (written, true));
}

bool ComponentStateFuzzer::run (int numCases, const std::function<void (const Summary&)>& progress)
{
    for (int i = 0; i < numCases; ++i)
    {
        // A seed is drawn first; in one case in eight it is replaced by a freshly sized state,
        // which is used undamaged.
        const auto* seed = &seeds[(size_t) random.nextInt ((int) seeds.size())];
        juce::MemoryBlock component;
        auto aimed = Field::vstwId;
        bool isAimed = false;
        ComponentStateLayout::State sized;

        if (random.nextInt (8) == 0)
        {
            sized = withStoredEditorSize();
            seed = &sized;
            component = sized.bytes;
        }
        else
        {
            isAimed = random.nextBool();

            if (isAimed)
            {
                // Fields are picked first, so that those found in one layout only are hit as often.
                aimed = (Field) random.nextInt (ComponentStateLayout::numFields);
                std::vector<const ComponentStateLayout::State*> holders;

                for (const auto& candidate : seeds)
                    if (candidate.find (aimed) != nullptr)
                        holders.push_back (&candidate);

                // When no seed holds the drawn field, the case falls back to general damage on the
                // seed drawn first.
                isAimed = ! holders.empty();

                if (isAimed)
                    seed = holders[(size_t) random.nextInt ((int) holders.size())];
            }

            component = damage (*seed, isAimed ? &aimed : nullptr);

            if (isAimed)
                ++summary.aimedAtField[(size_t) aimed];
        }

        juce::MemoryBlock controller;
        // One case in four adds a controller state, damaged from any seed with general edits only.
        const bool withController = random.nextInt (4) == 0;

        if (withController)
            controller = damage (seeds[(size_t) random.nextInt ((int) seeds.size())], nullptr);

        ++summary.cases;
        const auto fault = restoreAndCheck (component, withController ? &controller : nullptr);

        if (fault.isNotEmpty())
        {
            // The message keeps the seed's name, any aimed field and the damaged bytes in base64,
            // so the same bytes can be loaded again.
            summary.failure = "Case " + juce::String (summary.cases) + " (" + seed->name
                              + (isAimed ? juce::String (", aimed at ") + ComponentStateLayout::getFieldName (aimed) : juce::String())
                              + "): " + fault + "\nComponent state (base64): " + component.toBase64Encoding();
            return false;
        }

        // Progress is reported every 1000 cases; summary is a member, so the count runs on across
        // calls.
        if (progress && summary.cases % 1000 == 0)
            progress (summary);
    }

    return true;
}

juce::MemoryBlock ComponentStateFuzzer::damage (const ComponentStateLayout::State& seed, Field* aimedField)
{
    auto bytes = seed.bytes;
    // One to three general edits; an aimed case gets its field edit plus zero or one general edit.
    int generalEdits = random.nextInt (3) + 1;

    if (aimedField != nullptr)
    {
        // The field must be one that seed.find places, which run ensures by choosing only seeds
        // that hold it.
        aimAtField (bytes, *seed.find (*aimedField));
        generalEdits = random.nextInt (2);
    }

    // The pre-decrement runs the loop exactly generalEdits times.
    while (--generalEdits >= 0)
        damageAnywhere (bytes);

    return bytes;
}

void ComponentStateFuzzer::aimAtField (juce::MemoryBlock& bytes, const FieldPlace& place)
{
    const auto size = (juce::int64) bytes.getSize();

    // Fields wider than 8 bytes are not read as one number, so they get byte-level edits instead.
    if (place.width > 8)
    {
        // Wide fields (the private data, the magic, the class ID) are edited, cut inside, given
        // a UTF-8 lead byte or a large count in JUCE's compressed integer form.
        const auto at = place.offset + (size_t) random.nextInt ((int) place.width);

        switch (random.nextInt (4))
        {
            case 0:  bytes[at] = (char) random.nextInt (256); break;
            // Cuts the block at that byte, losing the rest of the field and all that follows it.
            case 1:  bytes.setSize (at, false); break;
            // 0xc0 to 0xff are UTF-8 lead bytes, which announce continuation bytes that don't
            // follow here.
            case 2:  bytes[at] = (char) (0xc0 + random.nextInt (0x40)); break;
            default:
            {
                // Bit 30 makes the count at least 0x40000000; the leading 4 is the byte count of
                // the little-endian number that follows.
                const auto count = (juce::uint32) random.nextInt() | 0x40000000u;
                const char compressed[] { 4, (char) count, (char) (count >> 8), (char) (count >> 16), (char) (count >> 24) };
                bytes.insert (compressed, sizeof (compressed), at);
                break;
            }
        }

        return;
    }

    // Fields of up to 8 bytes get one of twelve values aimed at edges of sizes, offsets and
    // counts; write stores it in the field's width.
    const auto original = ComponentStateLayout::read (bytes, place);
    const auto fromEnd = size - (juce::int64) place.offset;
    const auto bits = 8 * place.width;
    juce::uint64 value = 0;

    switch (random.nextInt (12))
    {
        case 0:  value = (juce::uint32) random.nextInt(); break;
        case 1:  value = (juce::uint64) random.nextInt64(); break;
        case 2:  value = 0; break;
        case 3:  value = ~(juce::uint64) 0 - (juce::uint64) random.nextInt (16); break;
        // The top bit alone or one below it: for a 4-byte field, 0x80000000 or 0x7fffffff.
        case 4:  value = ((juce::uint64) 1 << (bits - 1)) - (juce::uint64) random.nextInt (2); break;
        // Near the whole block's length, within 16 either way, so length checks are met just above
        // and below.
        case 5:  value = (juce::uint64) (size + random.nextInt (32) - 16); break;
        case 6:  value = (juce::uint64) (fromEnd + random.nextInt (32) - 16); break;
        // fromEnd less the field's width is exactly the number of bytes after the field; the value
        // lands within 2 of it.
        case 7:  value = (juce::uint64) (fromEnd - (juce::int64) place.width + random.nextInt (5) - 2); break;
        case 8:  value = original + (juce::uint64) (random.nextInt (33) - 16); break;
        case 9:  value = original ^ ((juce::uint64) 1 << random.nextInt ((int) bits)); break;
        // The bound is capped so it fits nextInt's int argument.
        case 10: value = (juce::uint64) random.nextInt ((int) juce::jmin<juce::int64> (size + 16, 0x7fffffff)); break;
        // A negative value from -1 down to -size, stored in two's complement; an empty block gives
        // -1.
        default: value = (juce::uint64) (juce::int64) -(random.nextInt (size > 0 ? (int) juce::jmin<juce::int64> (size, 0x7fffffff) : 1) + 1); break;
    }

    ComponentStateLayout::write (bytes, place, value);
}

void ComponentStateFuzzer::damageAnywhere (juce::MemoryBlock& bytes)
{
    // size is read once; the edits below that shorten the block use it only before their own
    // change.
    const auto size = (int) bytes.getSize();

    switch (random.nextInt (6))
    {
        case 0:
            // Up to eight random bytes get random values; the size check stops it on an empty
            // block.
            for (int i = random.nextInt (8) + 1; --i >= 0 && size > 0;)
                bytes[(size_t) random.nextInt (size)] = (char) random.nextInt (256);
            break;

        case 1:
            if (size > 0)
                bytes.setSize ((size_t) random.nextInt (size), false);
            break;

        case 2:
            if (size > 0)
                bytes.removeSection ((size_t) random.nextInt (size), (size_t) random.nextInt (32) + 1);
            break;

        case 3:
            if (size > 0)
            {
                const auto start = random.nextInt (size);
                // start is below size, so the slice is 1 to 64 bytes and never passes the end; it
                // is reinserted anywhere, the end included.
                const auto length = random.nextInt (juce::jmin (64, size - start)) + 1;
                // The slice is copied out first, since inserting into the same block can move its
                // data.
                juce::MemoryBlock slice (static_cast<const char*> (bytes.getData()) + start, (size_t) length);
                bytes.insert (slice.getData(), slice.getSize(), (size_t) random.nextInt (size + 1));
            }
            break;

        case 4:
        {
            const auto* fragment = fragments[random.nextInt ((int) std::size (fragments))];
            bytes.insert (fragment, std::strlen (fragment), (size_t) random.nextInt (size + 1));
            break;
        }

        default:
            if (size >= 4)
            {
                const auto value = random.nextInt();
                // size - 3 keeps the 4-byte write inside: with 10 bytes, offsets run 0 to 6.
                std::memcpy (static_cast<char*> (bytes.getData()) + random.nextInt (size - 3), &value, 4);
            }
            break;
    }
}

ComponentStateLayout::State ComponentStateFuzzer::withStoredEditorSize()
{
    // Sizes around and far beyond the corner's limits, digits no int holds, and no number.
    const char* const sizes[] { "100000", "2147483647", "-2147483648", "99999999999999999999", "4294967596",
                                "1041", "1201", "1040", "259", "0", "-1", " 700px", "" };

    const auto pick = [&]
    {
        // One value in four is any int; the rest come from the list above.
        return random.nextInt (4) == 0 ? juce::String (random.nextInt()) : juce::String (sizes[random.nextInt ((int) std::size (sizes))]);
    };

    // A copy of the stored document, so each call starts from the original size values.
    juce::XmlElement document (*processorDocument);
    auto* sizeValues = document.getChildByName ("nonParamValues");

    // Creates the element when the saved XML has none, so both sizes are always written.
    if (sizeValues == nullptr)
        sizeValues = document.createNewChildElement ("nonParamValues");

    const auto width = pick(), height = pick();
    sizeValues->setAttribute ("uiWidth", width);
    sizeValues->setAttribute ("uiHeight", height);

    const auto text = document.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    // Rebuilt through the same layers as the first seed, using the bypass state read at
    // construction.
    const auto chunk = ComponentStateLayout::withPrivateData (ComponentStateLayout::processorBlock (text),
                                                              ComponentStateLayout::privateData (bypassed));
    auto state = ComponentStateLayout::withVstwHeader (ComponentStateLayout::inBank (chunk), bypassed);
    state.name = "editor size \"" + width + "\" x \"" + height + "\"";
    return state;
}

void ComponentStateFuzzer::setOpensEditor (bool shouldOpenEditor)
{
    // Turning it off destroys the check; turning it on again keeps an existing one and its count.
    if (! shouldOpenEditor)
        editorCheck.reset();
    else if (editorCheck == nullptr)
        editorCheck = std::make_unique<EditorOpeningCheck>();
}

juce::String ComponentStateFuzzer::restoreAndCheck (const juce::MemoryBlock& component, const juce::MemoryBlock* controller)
{
    host.setState (ComponentStateLayout::hostState (component, controller));

    // New random input in -1 to 1 for each case, so a fault isn't tied to one signal.
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    host.process (audio);

    if (! isFinite (audio))
        return "the output is not finite";

    const auto saved = host.getState();

    // A damaged restore must not leave the instance unable to save a processor state.
    if (HostedQuorvane::extractProcessorState (saved).isEmpty())
        return "the instance no longer saves a state";

    if (editorCheck != nullptr)
    {
        const auto fault = editorCheck->check (saved);
        summary.editorsOpened = editorCheck->getEditorsPainted();
        return fault;
    }

    return {};
}
