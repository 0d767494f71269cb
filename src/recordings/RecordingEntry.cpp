/*
 * Builds a recording entry whose date and time texts are formatted once, at construction, and
 * answers lookups against its decoded metadata. The texts come from a small digit formatter that
 * gives the same output as printf's zero-padded "%.Nd". The type name comes from the string table.
 * Motion lookup binary-searches motionTimes and returns the sample at the same index in
 * motionSamples. GPS lookup indexes gpsFixes by the whole second.
 */
#include "recordings/RecordingEntry.h"

#include "core/Common.h"

#include <cmath>
#include <utility>

namespace {

// Appends value as printf's "%.Nd" does (at least minDigits digits after a
// '-'), without printf's parsing and locale lookup: every entry of a load
// formats six numbers.
char* AppendNumber(char* out, int value, int minDigits)
{
    // The magnitude is negated in unsigned arithmetic, so the most negative int turns into its
    // magnitude without signed overflow.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    if (value < 0)
        *out++ = '-';
    // Ten digits hold every 32-bit unsigned value.
    char digits[10];
    int count = 0;
    // The loop runs at least once, so zero gives "0". Digits are stored least significant first
    // and copied out in reverse below.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // Padding goes after the sign, as printf's precision does: -5 with minDigits 2 gives "-05".
    for (int pad = count; pad < minDigits; ++pad)
        *out++ = '0';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// a, separator, b, separator, c; the first at least firstDigits digits, the
// others two.
QString JoinParts(int a, int firstDigits, char separator, int b, int c)
{
    // Each number takes at most 11 characters (sign plus ten digits), so three numbers and two
    // separators fit in 35 bytes.
    char text[3 * 12];
    char* out = AppendNumber(text, a, firstDigits);
    *out++ = separator;
    out = AppendNumber(out, b, 2);
    *out++ = separator;
    out = AppendNumber(out, c, 2);
    // The buffer has no terminating null, so the length is passed explicitly.
    return QString::fromLatin1(text, out - text);
}

}  // namespace

RecordingEntry::RecordingEntry(OleDateTime startTime_, int type_, QString path_, QString fileName_)
    : startTime(startTime_), path(std::move(path_)), fileName(std::move(fileName_)), type(type_)
{
    const OleDateTime::Parts parts = startTime.GetParts();
    dateText = FormatDateText(parts.year, parts.month, parts.day);
    // For example, hour 9, minute 5 and second 0 give "09:05:00". The year is padded to only one
    // digit, so it shows all of its own digits.
    timeText = FormatTimeText(parts.hour, parts.minute, parts.second);
}

QString RecordingEntry::FormatDateText(int year, int month, int day)
{
    return JoinParts(year, 1, '-', month, day);
}

QString RecordingEntry::FormatTimeText(int hour, int minute, int second)
{
    return JoinParts(hour, 2, ':', minute, second);
}

QString RecordingEntry::GetTypeName() const
{
    // Any code outside the five constants gives an empty name, and RECORDING_UNKNOWN gives a fixed
    // text rather than a table string.
    switch (type) {
    case RECORDING_EVENT: return Common::GetResourceString(223);
    case RECORDING_NORMAL: return Common::GetResourceString(224);
    case RECORDING_MOTION: return Common::GetResourceString(288);
    case RECORDING_PARKING_MOTION: return Common::GetResourceString(301);
    case RECORDING_UNKNOWN: return QStringLiteral("Unknown");
    default: return {};
    }
}

std::optional<MotionSample> RecordingEntry::GetMotionSampleAt(double seconds) const
{
    // Samples must be at least as many as times, so every index found below is valid in
    // motionSamples. The search also relies on motionTimes being ascending.
    if (motionTimes.empty() || motionSamples.size() < motionTimes.size()) {
        return std::nullopt;
    }
    size_t lo = 0;
    size_t hi = motionTimes.size() - 1;
    // The bounds move to mid itself, not past it, and the loop stops once neither can move. For
    // times {0,1,2} and 1.4 seconds, lo becomes 1, then mid stays 1 and the loop stops with lo 1
    // and hi 2.
    for (;;) {
        const size_t mid = (lo + hi) / 2;
        if (motionTimes[mid] == seconds) {
            return motionSamples[mid];
        }
        if (motionTimes[mid] > seconds && hi != mid) {
            hi = mid;
        } else if (motionTimes[mid] < seconds && lo != mid) {
            lo = mid;
        } else {
            break;
        }
    }
    // The comparison is strict, so a tie picks lo, the earlier time. In the example, 1.4 is 0.4
    // from time 1 and 0.6 from time 2, so sample 1 is returned.
    const bool hiNearer = std::fabs(motionTimes[hi] - seconds) < std::fabs(motionTimes[lo] - seconds);
    return motionSamples[hiNearer ? hi : lo];
}

std::optional<GpsFix> RecordingEntry::GetGpsFixAt(double seconds) const
{
    if (gpsFixes.empty()) {
        return std::nullopt;
    }
    // Clamped in double: a NaN or huge time must not reach the conversion.
    if (!(seconds >= 0.0)) {
        // Negative times and NaN both fail this test and get the first fix.
        return gpsFixes.front();
    }
    if (seconds >= static_cast<double>(gpsFixes.size())) {
        return gpsFixes.back();
    }
    // The conversion truncates: 2.9 seconds gives index 2.
    return gpsFixes[static_cast<size_t>(seconds)];
}
