/*
 * Parses tab-separated key, modifier and command lines into an ordered table and looks chords up
 * in it. The compiled-in bytes are parsed on the first call to Embedded.
 */
#include "ui/mainwindow/AcceleratorTable.h"

#include "core/Numbers.h"
#include "platform/ResourceText.h"

#include <cstddef>
#include <stdexcept>

extern const unsigned char kestrovAccelerators[];
extern const std::size_t kestrovAcceleratorsSize;

namespace {

bool ReadModifiers(const QString& field, KeyChord& chord)
{
    // "-" means no modifiers. Otherwise each word between '|' sets one flag: "CONTROL|SHIFT" sets
    // two, while an unknown word, an empty field or "SHIFT|SHIFT" fails.
    if (field == QLatin1String("-"))
        return true;
    for (const QString& word : field.split(QLatin1Char('|'))) {
        bool* flag = word == QLatin1String("SHIFT")     ? &chord.shift
                     : word == QLatin1String("CONTROL") ? &chord.control
                     : word == QLatin1String("ALT")     ? &chord.alt
                                                        : nullptr;
        if (!flag || *flag)
            return false;
        *flag = true;
    }
    return true;
}

}  // namespace

std::optional<int> AcceleratorTable::Translate(const KeyChord& chord) const
{
    // A chord without a key never translates.
    if (chord.virtualKey == 0)
        return std::nullopt;
    for (const Accelerator& entry : entries) {
        if (entry.chord == chord)
            return entry.command;
    }
    return std::nullopt;
}

AcceleratorTableParse AcceleratorTable::Parse(const QByteArray& bytes, const QString& fileName)
{
    AcceleratorTable table;
    for (const platform::TextLine& line : platform::DataLines(bytes)) {
        // Errors carry the data line's own number from DataLines.
        const auto fail = [&](const char* reason) {
            return AcceleratorTableParse{std::nullopt,
                                         QStringLiteral("%1:%2: %3").arg(fileName).arg(line.number).arg(reason)};
        };
        const QStringList fields = line.text.split(QLatin1Char('\t'));
        if (fields.size() != 3)
            return fail("not \"key<TAB>modifiers<TAB>command\"");
        Accelerator entry;
        const std::optional<int> key = VirtualKeyNamed(fields[0]);
        if (!key)
            return fail("unknown key");
        entry.chord.virtualKey = *key;
        if (!ReadModifiers(fields[1], entry.chord))
            return fail("bad modifiers");
        const std::optional<int> command = Numbers::ParseDecimal(fields[2]);
        // A command of 0 is refused, so no parsed entry has command 0.
        if (!command || *command == 0)
            return fail("bad command");
        entry.command = *command;
        table.entries.push_back(entry);
    }
    // Reached only when every line parsed; the first bad line stops the parse and yields no table.
    return {std::move(table), {}};
}

const AcceleratorTable& AcceleratorTable::Embedded()
{
    static const AcceleratorTable table = [] {
        // fromRawData wraps the compiled-in bytes without copying them, which works because they
        // live for the whole run.
        const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(kestrovAccelerators),
                                                         static_cast<qsizetype>(kestrovAcceleratorsSize));
        AcceleratorTableParse parsed = Parse(bytes, QStringLiteral("accelerators.tsv"));
        // A throw leaves the static uninitialised, so the next call parses and throws again.
        if (!parsed.table)
            throw std::logic_error(parsed.error.toStdString());
        return std::move(*parsed.table);
    }();
    return table;
}
