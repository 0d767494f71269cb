/*
 * Estimates the playing position in milliseconds from the last reported time plus the wall time
 * since then, scaled by rate while playing, with every member guarded by one mutex. ReportPosition
 * derives the media length so that SeekTo can turn a fraction into a time. IgnoreReportsFor drops
 * reports for a span after a seek. SetPlaying and SetRate anchor first, so time already passed
 * keeps the old rate. For example, 10000 reported while playing at rate 2 and read 500 ms later
 * gives 11000.
 */
#include "playback/PlaybackClock.h"

#include <algorithm>
#include <cmath>

PlaybackClock::Clock::time_point PlaybackClock::NowLocked() const
{
    return timeSource ? timeSource() : Clock::now();
}

std::optional<double> PlaybackClock::AtLocked(Clock::time_point at) const
{
    if (!reported)
        return std::nullopt;
    if (!playing)
        return reported;
    return *reported + std::chrono::duration<double, std::milli>(at - reportedAt).count() * rate;
}

void PlaybackClock::Forget()
{
    std::lock_guard lock(mutex);
    reported.reset();
    length.reset();
    ignoreUntil = {};
    playing = false;
}

void PlaybackClock::ReportPosition(float position)
{
    std::lock_guard lock(mutex);
    // Near the start the quotient says little.
    if (reported && position > 0.05f && position < 1.0f)
        length = *reported / double(position);
}

void PlaybackClock::SeekTo(float position)
{
    std::lock_guard lock(mutex);
    if (!length) {
        // Without a length the fraction cannot become a time, so the reading is dropped and Now
        // stays empty until the next Report.
        reported.reset();
        return;
    }
    reported = *length * double(std::clamp(position, 0.0f, 1.0f));
    reportedAt = NowLocked();
}

void PlaybackClock::Report(std::int64_t milliseconds)
{
    std::lock_guard lock(mutex);
    const Clock::time_point now = NowLocked();
    // The first report after Forget, or after a dropped reading, is always taken, even inside the
    // ignore window.
    if (reported && now < ignoreUntil)
        return;
    reported = double(milliseconds);
    reportedAt = now;
}

void PlaybackClock::IgnoreReportsFor(std::chrono::milliseconds span)
{
    std::lock_guard lock(mutex);
    ignoreUntil = NowLocked() + span;
}

void PlaybackClock::AnchorLocked()
{
    const Clock::time_point now = NowLocked();
    reported = AtLocked(now);
    reportedAt = now;
}

void PlaybackClock::SetPlaying(bool value)
{
    std::lock_guard lock(mutex);
    // Anchored where it stands, so a pause holds the time it was reached at
    // and a start carries on from there.
    AnchorLocked();
    playing = value;
}

void PlaybackClock::SetRate(float value)
{
    std::lock_guard lock(mutex);
    AnchorLocked();
    rate = value;
}

std::optional<std::int64_t> PlaybackClock::Now() const
{
    std::lock_guard lock(mutex);
    const std::optional<double> at = AtLocked(NowLocked());
    if (!at)
        return std::nullopt;
    // Negative estimates read as 0; all others round to the nearest millisecond.
    return std::int64_t(std::llround(std::max(0.0, *at)));
}

bool PlaybackClock::RunsAhead(std::int64_t milliseconds, std::chrono::milliseconds by) const
{
    std::lock_guard lock(mutex);
    const std::optional<double> at = AtLocked(NowLocked());
    // A clock at 5000 with milliseconds 5200 and by 150 runs ahead; with no reading it never does.
    return at && double(milliseconds) - *at > double(by.count());
}

bool PlaybackClock::Playing() const
{
    std::lock_guard lock(mutex);
    return playing;
}

void PlaybackClock::SetTimeSource(std::function<Clock::time_point()> source)
{
    std::lock_guard lock(mutex);
    timeSource = std::move(source);
}
