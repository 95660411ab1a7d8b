#include "InvitationClock.h"

#if JUCE_LINUX
 #include <fcntl.h>
 #include <sys/stat.h>
#endif

namespace
{
InvitationClock* installedClock = nullptr;
}

juce::int64 InvitationClock::currentTimeMillis()
{
    return juce::Time::getCurrentTime().toMilliseconds();
}

juce::int64 InvitationClock::creationTimeMillis (const juce::File& folder)
{
   #if JUCE_LINUX
    // JUCE's creation time on Linux is the inode change time, which moves whenever a file is
    // added to the folder; the birth time is the folder's real age. A file system that keeps no
    // birth time gives 0, which counts as an old installation.
    struct statx info {};

    if (statx (AT_FDCWD, folder.getFullPathName().toRawUTF8(), 0, STATX_BTIME, &info) != 0
        || (info.stx_mask & STATX_BTIME) == 0)
        return 0;

    return (juce::int64) info.stx_btime.tv_sec * 1000 + (juce::int64) (info.stx_btime.tv_nsec / 1000000);
   #else
    return folder.getCreationTime().toMilliseconds();
   #endif
}

InvitationClock& InvitationClock::getInstance()
{
    if (installedClock != nullptr)
        return *installedClock;

    static InvitationClock systemClock;
    return systemClock;
}

InvitationClock::ScopedOverride::ScopedOverride (InvitationClock& replacement)
    : previous (std::exchange (installedClock, &replacement))
{
}

InvitationClock::ScopedOverride::~ScopedOverride()
{
    installedClock = previous;
}
