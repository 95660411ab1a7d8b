/*
 * Shared helpers for preset tests: recording message boxes, a presettable object whose values are
 * plain members, a self-deleting temporary folder, the paths of the data directory and the old
 * presets folder, value-set builders and the default parameter texts. ProcessorPresetFixture ties
 * them together. It clears both data locations before and after each test and installs
 * FakeMessageBoxes through ScopedOverride for the test's lifetime, so boxes the preset system
 * raises are recorded instead of shown. Tests then read them back with take().
 */
#pragma once

#include "presets/ZelkMessageBoxes.h"
#include "presets/ZelkPresetSystem.h"
#include "processor/QuorvaneAudioProcessor.h"

#include "QuorvaneBinaryData.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace presettest
{
/** One box the preset system asked for. */
struct RecordedBox
{
    // Set for askOkCancel and runTextDialog, clear for both kinds of warning.
    bool isQuestion = false;
    juce::String title, text, okText, cancelText;
    // Lets tests check which thread raised the box.
    std::thread::id thread;
};

/** Records every box; answers questions with a preset answer. Safe to call from any thread. */
class FakeMessageBoxes final : public ZelkMessageBoxes
{
public:
    void showWarning (const juce::String& title, const juce::String& text) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        boxes.push_back ({ false, title, text, {}, {}, std::this_thread::get_id() });
    }

    bool askOkCancel (const juce::String& title, const juce::String& text,
                      const juce::String& okText, const juce::String& cancelText, juce::Component*) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        boxes.push_back ({ true, title, text, okText, cancelText, std::this_thread::get_id() });
        return answerOk;
    }

    // Recorded exactly as showWarning is, so a record cannot tell the synchronous and asynchronous
    // warnings apart.
    void showWarningAsync (const juce::String& title, const juce::String& text) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        boxes.push_back ({ false, title, text, {}, {}, std::this_thread::get_id() });
    }

    // The dialog's message is stored as the text; enteredText receives dialogText whatever the
    // answer.
    bool runTextDialog (const TextDialog& dialog, juce::String& enteredText) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        boxes.push_back ({ true, dialog.title, dialog.message, dialog.okText, dialog.cancelText, std::this_thread::get_id() });
        enteredText = dialogText;
        return answerOk;
    }

    // Hands back everything recorded so far and leaves the list empty, so each take() sees only
    // boxes raised since the last one.
    std::vector<RecordedBox> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (boxes, {});
    }

    // Read under the mutex but written without it, so tests set these before starting the code
    // under test; by default every question is cancelled.
    bool answerOk = false;
    juce::String dialogText;

private:
    std::mutex mutex;
    std::vector<RecordedBox> boxes;
};

/** A ZelkPresettable without a processor: the value sets are plain members. */
class FakePresettable final : public ZelkPresettable
{
public:
    // Adds to whatever the caller's array already holds rather than replacing it.
    void getParameterValues (juce::StringPairArray& values) override { values.addArray (parameters); }
    void getNonParameterValues (juce::StringPairArray& values) override { values.addArray (nonParameters); }
    // Replaces the whole set and counts the call, so tests can see how often a load reached each
    // kind of value.
    void setParameterValues (const juce::StringPairArray& values) override { parameters = values; ++parameterSets; }
    void setNonParameterValues (const juce::StringPairArray& values) override { nonParameters = values; ++nonParameterSets; }
    // Belongs to no preset system, so this always returns nullptr.
    ZelkPresetSystem* getPresetSystem() override { return nullptr; }

    // The true argument makes key lookups ignore case.
    juce::StringPairArray parameters { true }, nonParameters { true };
    int parameterSets = 0, nonParameterSets = 0;
};

/** A fresh folder under the temporary folder, deleted with its contents afterwards. */
class TempFolder
{
public:
    // A random 64-bit hex suffix, together with getNonexistentChildFile, keeps repeated or
    // parallel runs from sharing a folder.
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("QuorvanePresetTest-" + juce::String::toHexString (juce::Random().nextInt64()), "", false))
    {
        folder.createDirectory();
    }

    // Deletes the contents too, so nothing written there outlives the object.
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File getFile() const { return folder; }

private:
    juce::File folder;
};

// Built by appending text to the full path, so the trailing slash becomes part of the path string.
inline juce::File getDataDirectory()
{
    return juce::File (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
                       + "/ZelkDsp/Quorvane/");
}

// The fixture deletes this folder's parent, which removes everything above Presets as well.
inline juce::File getOldPresetsFolder()
{
    return juce::File (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
                       + "/Zelk/Quorvane/Presets");
}

// Keys ignore case; a repeated key keeps the later value because set overwrites.
inline juce::StringPairArray valueSet (std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    juce::StringPairArray values (true);
    for (auto& [key, value] : pairs)
        values.set (key, value);
    return values;
}

inline juce::StringPairArray parameterTexts (QuorvaneAudioProcessor& processor)
{
    juce::StringPairArray values (true);
    processor.getParameterValues (values);
    return values;
}

// If the file cannot be read, the block stays empty and the result is an empty string.
inline juce::String readText (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data.toString();
}

/** The default texts of the eighteen parameters, in parameter order. */
inline const std::vector<std::pair<juce::String, juce::String>>& defaultTexts()
{
    // A function-local static, built once on first use and shared by every caller.
    static const std::vector<std::pair<juce::String, juce::String>> texts {
        { "algorithm", "Clean Rand" }, { "morphRate", "3" }, { "density", "1.40" }, { "preDelay", "31.00" },
        { "size", "414.00" }, { "polarity", "Off" }, { "amount", "6.57" }, { "xTalk", "18.00" },
        { "lowCut", "125" }, { "highCut", "2000" }, { "peakLimit", "-0.20" }, { "rmsLimit", "-20.00" },
        { "fbEqFreq", "150" }, { "fbEqCut", "0.00" }, { "fbEqWidth", "1.00" }, { "mix", "32.00" },
        { "threshold", "-12.00" }, { "release", "106.26" }
    };
    return texts;
}

/** Installs recording boxes and starts from an empty data directory; for tests on real processors. */
class ProcessorPresetFixture : public ::testing::Test
{
protected:
    // Clearing in both constructor and destructor means each test starts empty, even after an
    // earlier run left files behind.
    ProcessorPresetFixture()
    {
        getDataDirectory().deleteRecursively();
        getOldPresetsFolder().getParentDirectory().deleteRecursively();
    }

    ~ProcessorPresetFixture() override
    {
        getDataDirectory().deleteRecursively();
        getOldPresetsFolder().getParentDirectory().deleteRecursively();
    }

    juce::File presetsFolder() const { return getDataDirectory().getChildFile ("Presets"); }

    FakeMessageBoxes boxes;
    // Declared after boxes, so it is built after them and destroyed before them, and the override
    // is undone while the recorder still exists.
    ZelkMessageBoxes::ScopedOverride boxOverride { boxes };
};
} // namespace presettest
