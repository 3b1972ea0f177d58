/*
 * Turns a count of seconds into a text in the largest unit present, from days down to seconds.
 */
#include "base/ElapsedTime.h"

#include "base/Numbers.h"

namespace zephyrum {

std::string elapsedText(std::int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    // Example: 3725 gives h 1, m 2, s 5, so " 1:02:05 hours"; negative input counts as 0.
    const long long s = seconds % 60, m = seconds / 60 % 60, h = seconds / 3600 % 24, d = seconds / 86400;
    if (d > 0)
        return strprintf("%lld days, %2lld:%02lld:%02lld hours", d, h, m, s);
    if (seconds >= 3600)
        return strprintf("%2lld:%02lld:%02lld hours", h, m, s);
    if (seconds >= 60)
        return strprintf("%2lld:%02lld mins", m, s);
    return strprintf("%2lld secs", s);
}

} // namespace zephyrum
