// Counts heap allocations made through operator new on the calling thread, so a test can
// prove that a piece of code does not allocate. The replaced global operators live in
// NoAllocationCounter.cpp, once for the whole test executable.

#pragma once

namespace allocationcounter
{
/** Starts counting operator new and delete calls made on this thread. */
void startCounting() noexcept;

/** Stops counting on this thread and returns the number of calls since startCounting(). */
long stopCounting() noexcept;
} // namespace allocationcounter
