/*
 * Smoke test: a processor can be constructed and reports its name.
 */
#include "processor/QuorvaneAudioProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, ReportsItsName)
{
    QuorvaneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Quorvane");
}
