/*
 * Checks the drive list entries built from a fixture of five drives. Their texts come out in list
 * order, and each parses back to its drive's root through the setup model. It also checks what
 * DriveRootFromEntryText gives for texts that are not a label followed by a well-formed root in
 * parentheses: a bare path is returned as it stands and the rest give empty.
 */
#include "settings/DriveListEntries.h"
#include "settings/CVelmarkSetupData.h"

#include "support/DriveFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(DriveListEntries, TextsInListOrderParseBackToTheirItemRoots)
{
    testsupport::DriveFixture fixture;
    fixture.AddDrive({.name = "vda2", .disk = "vda", .major = 254, .minor = 2}, "/", "ext4");
    fixture.AddDrive({.name = "sdb1", .disk = "sdb", .major = 8, .minor = 17, .label = "CARD", .removable = true},
                     "/media/u/CARD");
    fixture.AddDrive({.name = "sdc1", .disk = "sdc", .major = 8, .minor = 33, .removable = true}, "/media/u/1234-ABCD");
    fixture.AddDrive({.name = "sdd1", .disk = "sdd", .major = 8, .minor = 49, .label = "CAR(1)", .removable = true},
                     "/media/u/CAR(1)");
    fixture.AddDrive({.name = "sr0", .major = 11, .minor = 0, .removable = true}, "/media/u/DVD", "iso9660");

    const std::vector<DriveListEntry> entries = DriveListEntries(Drives(fixture.Sources()));
    // Five drives give four entries, and sr0 has none. Each text is the label, which is empty for
    // unlabeled drives, followed by the root with a trailing slash in parentheses. The label
    // CAR(1) itself holds parentheses, so the parse must still find the root group.
    const char* texts[] = {"(/)", "(/media/u/1234-ABCD/)", "CAR(1)(/media/u/CAR(1)/)", "CARD(/media/u/CARD/)"};
    ASSERT_EQ(entries.size(), std::size(texts));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].text, texts[i]);
        CVelmarkSetupData model;
        // A round trip through the model setter must land on exactly the entry's root, so texts
        // and roots cannot drift apart.
        model.SetBasePathFromDriveText(entries[i].text);
        EXPECT_EQ(model.basePath, entries[i].drive.root) << texts[i];
    }
}

TEST(DriveListEntries, TextsWithoutAnEntryRoot)
{
    // A plain path maps to itself. An unclosed group, a root without a leading slash and a missing
    // closing parenthesis all give an empty root.
    const std::pair<const char*, const char*> cases[] = {
        {"/media/u/CARD/", "/media/u/CARD/"}, {"", ""}, {"abc(d", ""}, {"CARD(E:\\)", ""}, {"CARD(/media/u/CARD/", ""}};
    for (const auto& [text, root] : cases)
        EXPECT_EQ(DriveRootFromEntryText(text), root) << text;
}

}  // namespace
