#pragma once
// Where the front's playback is now: the time libvlc last reported for it
// (its TimeChanged event, about four times a second), carried forward at the
// rate while it plays. The rear reads it to come back into step after it was
// out of view. Any thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

class PlaybackClock {
public:
    using Clock = std::chrono::steady_clock;

    // Stopped, with no reading until the next report: a new file, or a stop.
    void Forget();
    // libvlc's time of the playback, in milliseconds, as it reports it.
    void Report(std::int64_t milliseconds);
    // libvlc's position (0 to 1), reported with the time: together they give
    // the file's length.
    void ReportPosition(float position);
    // A seek to a position: the time there when the length is known, else
    // no reading until the next report (libvlc reports none while paused).
    void SeekTo(float position);
    // Reports are passed over for this long (the time carried forward
    // stands): after a seek of its own, libvlc reports times short of where
    // it plays until its buffers are full again.
    void IgnoreReportsFor(std::chrono::milliseconds span);
    void SetPlaying(bool playing);
    void SetRate(float rate);

    // The playback's time now; none without a report since Forget().
    std::optional<std::int64_t> Now() const;
    bool Playing() const;
    // A report lies further ahead of the time carried forward than `by`: the
    // file runs faster than it plays (its sound ended with its video off).
    bool RunsAhead(std::int64_t milliseconds, std::chrono::milliseconds by) const;

    // For tests: readings as at this moment instead of the clock's.
    void SetTimeSource(std::function<Clock::time_point()> source);

private:
    // The time at `at`, carried forward: the caller holds the mutex.
    std::optional<double> AtLocked(Clock::time_point at) const;
    Clock::time_point NowLocked() const;
    // The time carried forward up to now becomes the reading.
    void AnchorLocked();

    mutable std::mutex mutex;
    std::optional<double> reported;  // milliseconds at `reportedAt`
    Clock::time_point reportedAt;
    Clock::time_point ignoreUntil;
    std::optional<double> length;  // milliseconds
    bool playing = false;
    float rate = 1.0f;
    std::function<Clock::time_point()> timeSource;
};
