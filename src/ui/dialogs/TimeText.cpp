/*
 * Turns second counts into "HH:MM:SS" text and reads such text back into a 32-bit count clamped to
 * its range.
 */
#include "ui/dialogs/TimeText.h"

#include "core/NumberText.h"
#include "core/Numbers.h"

#include <QStringList>
#include <algorithm>
#include <limits>

QString FormatTwoDigits(int value)
{
    const QString digits = Numbers::FormatInt(value);
    return digits.size() < 2 ? QStringLiteral("0") + digits : digits;
}

QString FormatSeconds(int seconds)
{
    if (seconds < 0) {
        return QStringLiteral("00:00:00");
    }
    // 3725 seconds gives 1, 2 and 5: "01:02:05".
    return FormatTwoDigits(seconds / 3600) + u':' + FormatTwoDigits(seconds % 3600 / 60) + u':'
           + FormatTwoDigits(seconds % 60);
}

uint32_t ParseTimeText(const QString& text)
{
    const QStringList fields = text.split(u':');
    long long total = 0;
    const long long weights[] = {3600, 60, 1};
    // Only the first three fields count, and missing ones add nothing: "1:30" reads as 3600 + 1800
    // = 5400.
    for (int i = 0; i < 3 && i < fields.size(); ++i) {
        total += weights[i] * NumberText::ReadIntPrefix(fields[i]);
    }
    return static_cast<uint32_t>(std::clamp<long long>(total, 0, std::numeric_limits<uint32_t>::max()));
}
