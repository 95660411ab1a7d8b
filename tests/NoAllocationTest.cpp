// processBlock must not touch the heap: every buffer is sized in prepareToPlay.

#include "EngineTestSupport.h"
#include "NoAllocationCounter.h"

#include <gtest/gtest.h>


using namespace enginetest;

namespace
{
// Kept visible so the compiler cannot drop the allocations below.
int* volatile escapedInt = nullptr;
// Both pointers are volatile, so each new and delete below must really happen and be counted.
float* volatile escapedArray = nullptr;
} // namespace

// Checks that the counter includes releases as well as allocations, and that nothing done outside
// a startCounting/stopCounting pair is counted.
TEST (NoAllocation, CounterSeesAllocationsOnlyWhileCountingOnThisThread)
{
    allocationcounter::startCounting();
    escapedInt = new int (3);
    escapedArray = new float[100];
    delete escapedInt;
    const long counted = allocationcounter::stopCounting();
    EXPECT_EQ (counted, 3); // two allocations, one release while counting

    // This delete[] comes after stopCounting, so it is not counted.
    delete[] escapedArray;
    // This allocation falls between stopCounting and the next startCounting, and startCounting
    // resets the counter anyway. The pair that follows must therefore report 0.
    escapedInt = new int (4);
    allocationcounter::startCounting();
    EXPECT_EQ (allocationcounter::stopCounting(), 0);
    delete escapedInt;
}

TEST (NoAllocation, ProcessBlockAllocatesNothingInAnyAlgorithm)
{
    // The sizes are mixed and odd, including a single sample, and none exceeds maxBlock. Each
    // block therefore fits in storage and in the size given to prepare.
    const int blockSizes[] = { 1, 17, 512, 64, 333, 2, 512, 128 };
    const int maxBlock = 512;
    const auto noise = makeNoise (maxBlock, 1.0f, 99);

    for (const bool withPlayHead : { false, true })
    {
        for (int algorithm = 0; algorithm < 5; ++algorithm)
        {
            QuorvaneAudioProcessor processor;
            TestPlayHead playHead;
            if (withPlayHead)
                processor.setPlayHead (&playHead);

            *processor.algorithmParam = algorithm;
            *processor.polarityParam = true;
            *processor.morphRateParam = 5;
            setParameter (*processor.densityParam, 2.0f);
            // Preparing happens before any counting, so every buffer sized here stays outside the
            // measurement.
            prepare (processor, 44100.0, maxBlock);

            juce::AudioBuffer<float> storage (2, maxBlock);
            juce::MidiBuffer midi;
            juce::Random random (algorithm);
            // Summed over 12 rounds of 8 blocks, this is 96 processBlock calls per algorithm, or
            // 960 over both play-head modes and all five algorithms.
            long allocations = 0;

            for (int round = 0; round < 12; ++round)
            {
                for (const int n : blockSizes)
                {
                    // The block only refers to storage's channel pointers with a length of n, and
                    // it is built before counting starts.
                    juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, n);
                    block.copyFrom (0, 0, noise.left.data(), n);
                    block.copyFrom (1, 0, noise.right.data(), n);
                    // The play head advances by the block length, so processing sees time moving
                    // forward even when the block sizes change.
                    playHead.setTime (playHead.timeInSamples + n, 44100.0);

                    // Only processBlock itself runs while counting is on.
                    allocationcounter::startCounting();
                    processor.processBlock (block, midi);
                    allocations += allocationcounter::stopCounting();
                }

                // Parameter changes between blocks make the next block recompute filters and
                // limiter constants; switching algorithms enters and leaves the allpass.
                *processor.lowCutParam = 20 + random.nextInt (1200);
                *processor.highCutParam = 500 + random.nextInt (15000);
                *processor.fbEqFreqParam = 100 + random.nextInt (5900);
                setParameter (*processor.fbEqCutParam, -24.0f + 32.0f * random.nextFloat());
                setParameter (*processor.fbEqWidthParam, 0.1f + 1.9f * random.nextFloat());
                setParameter (*processor.releaseParam, 40.0f + 460.0f * random.nextFloat());
                setParameter (*processor.thresholdParam, -60.0f + 56.0f * random.nextFloat());
                setParameter (*processor.xTalkParam, 100.0f * random.nextFloat());
                setParameter (*processor.mixParam, 100.0f * random.nextFloat());
                *processor.algorithmParam = round % 2 == 0 ? algorithm : (algorithm + 1) % 5;
            }

            EXPECT_EQ (allocations, 0) << "algorithm " << algorithm << (withPlayHead ? " with" : " without") << " play head";
        }
    }
}
