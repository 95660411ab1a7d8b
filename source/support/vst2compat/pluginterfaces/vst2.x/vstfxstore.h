// The bank-chunk record of the VST 2 ".fxb" format, which JUCE's VST3 client uses for the
// VST2-compatible state of a plug-in that replaces a VST 2 plug-in. The VST 2 SDK is not
// available here, so the record is declared from the format itself: big-endian 32-bit fields,
// the opaque chunk starting 160 bytes into the record.
//
// JUCE includes this file inside its own namespace, so it must not include anything.

#pragma once

struct fxBank
{
    int chunkMagic;      // "CcnK"
    int byteSize;        // size of the rest of the bank, from fxMagic on
    int fxMagic;         // "FBCh" for an opaque chunk
    int version;
    int fxID;            // the plug-in's unique ID
    int fxVersion;       // the plug-in's version code
    int numPrograms;
    int currentProgram;
    char future[124];

    union
    {
        struct
        {
            int size;    // chunk size in bytes
            char chunk[8];
        } data;
    } content;
};

static_assert (sizeof (int) == 4, "fxb fields are 32 bits");
static_assert (__builtin_offsetof (fxBank, content) == 156, "the chunk size sits at byte 156");
