/*
 * Edits a TrueType file held in memory. It reads the table directory and checks that every table
 * lies inside the data. It hides the embedded-bitmap tables by lower-casing their tags, then
 * clears the typographic-metrics bit in the OS/2 table's fsSelection and writes that table's new
 * checksum into its directory record. Any failed size check returns the input unchanged.
 */
#include "platform/widgets/gdi/WindowsLineMetrics.h"

#include <QChar>
#include <QtEndian>
#include <cstdint>
#include <vector>

namespace gdi {

namespace {

// The offset header is 12 bytes and each directory record 16 (tag, checksum, offset, length).
// fsSelection sits at byte 62 of the OS/2 table.
constexpr qsizetype kHeaderSize = 12;
constexpr qsizetype kRecordSize = 16;
constexpr qsizetype kFsSelection = 62;
constexpr std::uint16_t kUseTypoMetrics = 0x80;

struct TableRecord {
    qsizetype at;  // of the record in the directory
    QByteArray tag;
    std::uint32_t offset;
    std::uint32_t length;
};

// The table's checksum: the sum of its big-endian words, zero-padded.
std::uint32_t Checksum(const QByteArray& font, std::uint32_t offset, std::uint32_t length)
{
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < length; i += 4) {
        std::uint32_t word = 0;
        for (std::uint32_t b = 0; b < 4; ++b) {
            const std::uint32_t at = offset + i + b;
            // Bytes past the table's length read as zero, padding a table whose length is not a
            // multiple of 4. The sum wraps modulo 2³², as the format's checksum does.
            word = (word << 8) | (at < offset + length ? std::uint8_t(font[at]) : 0u);
        }
        sum += word;
    }
    return sum;
}

}  // namespace

QByteArray WithWindowsLineMetrics(QByteArray font)
{
    if (font.size() < kHeaderSize)
        return font;
    // The table count is the big-endian word at byte 4.
    const auto tables = qFromBigEndian<std::uint16_t>(font.constData() + 4);
    // For example, 10 tables need 12 + 160 = 172 bytes of directory.
    if (kHeaderSize + tables * kRecordSize > font.size())
        return font;

    std::vector<TableRecord> records;
    for (qsizetype i = 0; i < tables; ++i) {
        const qsizetype at = kHeaderSize + i * kRecordSize;
        const TableRecord record{at, font.mid(at, 4), qFromBigEndian<std::uint32_t>(font.constData() + at + 8),
                                 qFromBigEndian<std::uint32_t>(font.constData() + at + 12)};
        // The sum is taken in 64 bits, so a huge offset plus length cannot wrap and pass the
        // check.
        if (std::uint64_t(record.offset) + record.length > std::uint64_t(font.size()))
            return font;
        records.push_back(record);
    }
    for (const TableRecord& record : records) {
        if (record.tag == "EBDT" || record.tag == "EBLC" || record.tag == "EBSC") {
            // Lower case: a tag no reader asks for.
            for (qsizetype c = 0; c < 4; ++c)
                font[record.at + c] = QChar::fromLatin1(record.tag[c]).toLower().toLatin1();
        } else if (record.tag == "OS/2" && record.length >= kFsSelection + 2) {
            char* selection = font.data() + record.offset + kFsSelection;
            qToBigEndian<std::uint16_t>(qFromBigEndian<std::uint16_t>(selection) & ~kUseTypoMetrics, selection);
            // The checksum is taken over the edited table and stored at byte 4 of its directory
            // record.
            qToBigEndian<std::uint32_t>(Checksum(font, record.offset, record.length), font.data() + record.at + 4);
        }
    }
    return font;
}

}  // namespace gdi
