/*
 * Exercises the pure rules behind the settings dialog. These cover which drive types enable the
 * format button, how write and format outcomes become user messages, and the wording of the format
 * confirmation. They also cover the two-digit date and time texts the pickers parse and print.
 * Expected messages are fetched by resource id through Text, so they follow the resource table
 * instead of literal copies.
 */
#include "settings/SettingsDialogRules.h"

#include "core/Common.h"
#include "platform/UserNotifier.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

QString Text(int id)
{
    return Common::GetResourceString(id);
}

TEST(SettingsDialogRules, FormatButtonIsOnForRemovableCardsAndRamDisksOnly)
{
    // Only Removable and RamDisk enable formatting; every other listed type disables it.
    const std::vector<std::pair<DriveType, bool>> rows = {
        {DriveType::Removable, true},  {DriveType::RamDisk, true}, {DriveType::Fixed, false},
        {DriveType::Remote, false},    {DriveType::CdRom, false},  {DriveType::Unknown, false},
        {DriveType::NoRootDir, false},
    };
    for (const auto& [type, enabled] : rows)
        EXPECT_EQ(FormatButtonEnabled(type), enabled) << static_cast<int>(type);
}

TEST(SettingsDialogRules, WriteFailuresAreWordedByKind)
{
    using Kind = CVelmarkSetupData::WriteError::Kind;
    const QString path = "/media/u/CARD/TARSIM";
    // None gives no text. Folder puts a fixed line before the file error text, while Write shows
    // the file error text alone, naming the full file path.
    EXPECT_EQ(WriteFailureText({Kind::None, QString(), 0}), "");
    EXPECT_EQ(WriteFailureText({Kind::NoCard, QString(), 0}), "Выберите диск для файла конфигурации.");
    EXPECT_EQ(WriteFailureText({Kind::CardGone, path, 0}), Text(7003));
    EXPECT_EQ(WriteFailureText({Kind::Folder, path, ENOTDIR}),
              "Не удалось создать папку.\n" + UserNotifier::FileErrorText(path, ENOTDIR));
    EXPECT_EQ(WriteFailureText({Kind::Write, path + "/config/setup.cfg", ENOSPC}),
              UserNotifier::FileErrorText(path + "/config/setup.cfg", ENOSPC));
}

TEST(SettingsDialogRules, FormatOutcomesAreWordedByProblemAndNotice)
{
    // Each problem maps to exactly one resource id. The reason string passed with the failure
    // never appears in these texts, and none of them may be empty.
    const std::vector<std::pair<FormatProblem, int>> failures = {
        {FormatProblem::NotChosen, 297},     {FormatProblem::Gone, 7003},          {FormatProblem::Changed, 7008},
        {FormatProblem::NotRemovable, 7009}, {FormatProblem::ReadOnly, 7010},      {FormatProblem::SystemUse, 7011},
        {FormatProblem::Busy, 7012},         {FormatProblem::NotAuthorized, 7013}, {FormatProblem::Unavailable, 7014},
    };
    for (const auto& [problem, id] : failures) {
        const QString text = FormatOutcomeText(CardFormatter::Failure(problem, "english"));
        EXPECT_EQ(text, Text(id)) << id;
        EXPECT_FALSE(text.isEmpty()) << id;
    }
    // A plain Failed problem and a Success without notice both give empty text.
    EXPECT_EQ(FormatOutcomeText(CardFormatter::Failure(FormatProblem::Failed, "mkfs failed")), "");
    EXPECT_EQ(FormatOutcomeText(CardFormatter::Success()), "");
    // Notices map to fixed texts, and the note passed alongside is not shown.
    EXPECT_EQ(FormatOutcomeText(CardFormatter::Success({}, FormatNotice::Fat16, "note")),
              "Карта памяти меньше 512 МБ отформатирована в FAT16.");
    EXPECT_EQ(FormatOutcomeText(CardFormatter::Success({}, FormatNotice::NotRemounted, "note")), Text(7006));

    // The reason is added on a new line only when it is not empty.
    EXPECT_EQ(WithReason("head", ""), "head");
    EXPECT_EQ(WithReason("head", "why"), "head\nwhy");
}

TEST(SettingsDialogRules, SecondQuestionNamesTheDeviceEntryAndSize)
{
    DriveInfo drive;
    drive.deviceNode = "/dev/sdb1";
    // The size is shown in decimal gigabytes with one decimal: 31914983424 / 1e9 = 31.91, shown as
    // 31.9.
    drive.sizeBytes = 31914983424ull;
    EXPECT_EQ(FormatConfirmationText(drive, "CARD(/media/u/CARD/)"),
              "Все данные на устройстве /dev/sdb1 (CARD(/media/u/CARD/), 31.9 ГБ) будут удалены.\n"
              "Форматировать его в FAT32 с меткой Tarsim?");
    // 256 << 20 = 268435456 bytes, about 0.27 GB, which rounds to 0.3. The %1 in the entry text
    // must survive literally, so the entry is not substituted as an argument.
    drive.sizeBytes = 256ull << 20;
    EXPECT_TRUE(FormatConfirmationText(drive, "%1(/m/)").contains("(%1(/m/), 0.3 ГБ)"));
}

TEST(SettingsDialogRules, PickerTextsRoundTripAndOthersDenoteNothing)
{
    // Two-digit years map to 20YY, so 99 gives 2099 and 00 gives 2000.
    EXPECT_EQ(DateFromText("13/10/16"), QDate(2013, 10, 16));
    EXPECT_EQ(DateFromText("99/12/31"), QDate(2099, 12, 31));
    EXPECT_EQ(DateFromText("00/01/01"), QDate(2000, 1, 1));
    // Rejected texts include signs, month 13, February 30, a one-digit field, a trailing blank,
    // the wrong separator and an empty text.
    for (const char* text : {"-2000/00/00", "13/13/01", "13/02/30", "1/10/16", "13/10/16 ", "13-10-16", "", "+1/10/16"})
        EXPECT_FALSE(DateFromText(text)) << text;
    EXPECT_EQ(TimeFromText("14:05:33"), QTime(14, 5, 33));
    EXPECT_EQ(TimeFromText("00:00:00"), QTime(0, 0, 0));
    // Hour 24, minute 60, a missing seconds field and a one-digit hour all give nothing.
    for (const char* text : {"-01:-01:-01", "24:00:00", "14:60:00", "14:05", "4:05:33"})
        EXPECT_FALSE(TimeFromText(text)) << text;

    // Printing pads each field to two digits and keeps only the last two digits of the year.
    EXPECT_EQ(DateText(QDate(2013, 10, 16)), "13/10/16");
    EXPECT_EQ(DateText(QDate(2000, 1, 5)), "00/01/05");
    EXPECT_EQ(TimeText(QTime(4, 5, 6)), "04:05:06");
    EXPECT_EQ(TimeText(QTime(23, 59, 59)), "23:59:59");
}

}  // namespace
