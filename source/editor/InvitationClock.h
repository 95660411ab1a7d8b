#pragma once

#include <juce_core/juce_core.h>

/** Where the editor reads the time and the age of the data directory when it decides whether to
    offer the mailing-list invitation.

    One instance serves the process: the system clock and the file system, unless another one has
    been installed with ScopedOverride (tests do this to move time). Message thread only.
*/
class InvitationClock
{
public:
    virtual ~InvitationClock() = default;

    /** Milliseconds since 1970 now. */
    virtual juce::int64 currentTimeMillis();

    /** The folder's creation time in milliseconds since 1970; 0 when it cannot be read. */
    virtual juce::int64 creationTimeMillis (const juce::File& folder);

    /** The installed instance, or the system clock when none is installed. */
    static InvitationClock& getInstance();

    /** Installs an instance (not owned) for its lifetime, then restores the previous one. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (InvitationClock& replacement);
        ~ScopedOverride();

    private:
        InvitationClock* previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };
};
