// Replaces the global allocation operators with counting versions on top of malloc/free.
// Only calls made while the calling thread has counting switched on are counted.

#include "NoAllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// One counter for all threads: startCounting on any thread resets it, and every thread whose
// switch is on adds to it.
std::atomic<long> counted { 0 };
// Each thread has its own switch, so calls made on threads that never called startCounting are not
// counted.
thread_local bool countingOnThisThread = false;

// Relaxed ordering is enough because only the total is read, and it is read through stopCounting
// on the thread that counted.
void noteCall() noexcept
{
    if (countingOnThisThread)
        counted.fetch_add (1, std::memory_order_relaxed);
}

void* allocate (std::size_t size) noexcept
{
    noteCall();
    // A zero-byte request is passed to malloc as 1 byte. malloc(0) may return null, and the
    // throwing operator new would turn that null into bad_alloc.
    return std::malloc (size == 0 ? 1 : size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    noteCall();
    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc needs the size to be a whole multiple of the alignment, so the size is rounded
    // up. For example, size 10 with alignment 16 gives (10 + 15) / 16 * 16 = 16, and size 0 is
    // first raised to 1, which also becomes 16.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    return std::aligned_alloc (align, rounded);
}

void release (void* p) noexcept
{
    // Releasing null is not counted, so a delete on a null pointer in the measured code adds
    // nothing. free(nullptr) does nothing either.
    if (p != nullptr)
        noteCall();
    std::free (p);
}
} // namespace

namespace allocationcounter
{
void startCounting() noexcept
{
    // The counter is reset before the switch is turned on, so counting starts from zero for this
    // measurement.
    counted.store (0);
    countingOnThisThread = true;
}

long stopCounting() noexcept
{
    // The switch is turned off before the read, so the returned total does not include the calls
    // that happen after it.
    countingOnThisThread = false;
    return counted.load();
}
} // namespace allocationcounter

// The throwing forms turn a null result into bad_alloc. The nothrow forms below hand the null
// straight back.
void* operator new (std::size_t size)
{
    if (auto* p = allocate (size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    if (auto* p = allocate (size))
        return p;
    throw std::bad_alloc();
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (auto* p = allocateAligned (size, alignment))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    if (auto* p = allocateAligned (size, alignment))
        return p;
    throw std::bad_alloc();
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (size, alignment); }

// Every delete form, whatever size or alignment it is given, goes to free. Both allocation paths
// get their blocks from malloc or aligned_alloc, and free accepts blocks from either.
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
