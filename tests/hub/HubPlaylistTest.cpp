/*
 * Tests the playlist side of ApplicationHub. It covers filtered next and previous, with one table
 * run both through the PlaylistNavigation functions and through the hub, as well as the
 * current-index rules and the facts for the current entry at a position. It also checks the three
 * sorts against a reference bubble sort, entry lifetime through shared pointers, and metadata
 * loading. EntryFactory builds entries with given types and counts how many are created and
 * destroyed. The Metadata fixture's hub calls whatever parse holds at the time, so tests can swap
 * the parser between calls; the last test uses the hub's own decoder on a built recording.
 */
#include "support/hub/HubFixtures.h"

#include "hub/PlaylistNavigation.h"
#include "support/AviFixtureBuilder.h"
#include "support/TestSupport.h"
#include "support/hub/HubTestAccess.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using namespace hubtest;

// Inputs are the entry types, the filter, the current index and the direction, with the expected
// index and ok flag alongside.
struct NavCase {
    std::vector<int> types;
    int filter;
    unsigned current;
    bool next;  // else previous
    unsigned index;
    bool ok;
};

std::ostream& operator<<(std::ostream& os, const NavCase& c)
{
    os << (c.next ? "next" : "previous") << " filter " << c.filter << " current " << c.current << " types";
    for (int t : c.types)
        os << ' ' << t;
    return os;
}

class Navigation : public ::testing::TestWithParam<NavCase> {};

TEST_P(Navigation, PureFunction)
{
    const NavCase& c = GetParam();
    const auto step = c.next ? PlaylistNavigation::Next(c.types, c.current, c.filter)
                             : PlaylistNavigation::Previous(c.types, c.current, c.filter);
    EXPECT_EQ(step.index, c.index);
    EXPECT_EQ(step.ok, c.ok);
}

TEST_P(Navigation, ThroughTheHub)
{
    const NavCase& c = GetParam();
    EntryFactory factory;
    ApplicationHub hub{NoLoader()};
    hub.SetVideoFiles(factory.MakeTypes(c.types));
    hub.SetFilterType(c.filter);
    if (c.current < c.types.size()) {
        ASSERT_TRUE(hub.SetCurrentIndex(static_cast<int>(c.current)));
    } else {
        // The only way past the count: the list pane empties the list and
        // leaves the index where it was.
        hub.SetVideoFiles(factory.MakeTypes(std::vector<int>(c.current + 1, 1)));
        ASSERT_TRUE(hub.SetCurrentIndex(static_cast<int>(c.current)));
        hub.ClearVideoFiles();
    }
    int index = -1;
    const bool ok = c.next ? hub.GetNextIndex(index) : hub.GetPreviousIndex(index);
    EXPECT_EQ(static_cast<unsigned>(index), c.index);
    EXPECT_EQ(ok, c.ok);
}

// Each row fixes both outputs, including rows where ok is false but an index is still returned.
// For example, previous on {2, 2, 1, 2} with filter 1 from index 2 gives 2 and false, while next
// on {2, 1, 2, 1} from index 3 gives 1 and true.
const NavCase navCases[] = {
    // Filter 0 with three entries.
    {{1, 2, 3}, 0, 2, true, 0, false},
    {{1, 2, 3}, 0, 0, true, 1, true},
    {{1, 2, 3}, 0, 0, false, 0, false},
    {{1, 2, 3}, 0, 1, false, 0, true},
    // Filter 1.
    {{2, 1, 2, 1}, 1, 1, true, 3, true},
    {{2, 1, 2, 1}, 1, 3, true, 1, true},
    {{1, 2, 1}, 1, 2, true, 0, false},
    {{2, 2, 1, 2}, 1, 1, false, 2, true},
    {{2, 2, 1, 2}, 1, 2, false, 2, false},
    {{2, 2, 2}, 1, 2, false, 1, true},
    {{2, 2, 2}, 1, 0, false, 0, false},
    {{2, 2, 2}, 1, 1, true, 0, false},
    // Filter 3 takes parking motion (4) as motion.
    {{1, 4, 2}, 3, 0, true, 1, true},
    {{4, 2, 3}, 3, 2, false, 0, true},
    // Filter 4 matches type 4 only.
    {{3, 4, 3}, 4, 0, true, 1, true},
    {{4, 3, 3}, 4, 1, true, 0, false},
    {{3, 3, 4}, 4, 1, false, 2, true},
    // An empty list, and a current index at or past the count.
    {{}, 0, 0, true, 0, false},
    {{}, 1, 0, false, 0, false},
    {{1, 1}, 0, 2, true, 0, false},
    {{1, 1}, 1, 2, false, 0, false},
    {{1, 2}, 1, 7, true, 0, false},
    {{1, 2}, 0, 7, false, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, Navigation, ::testing::ValuesIn(navCases));

TEST(Playlist, SetCurrentIndexTakesOnlyIndicesBelowTheCount)
{
    EntryFactory factory;
    ApplicationHub hub{NoLoader()};
    EXPECT_FALSE(hub.SetCurrentIndex(0));
    hub.SetVideoFiles(factory.MakeTypes({1, 2, 3}));
    EXPECT_TRUE(hub.SetCurrentIndex(2));
    // -2147483647 - 1 is INT_MIN, written this way because 2147483648 does not fit in an int
    // literal. None of these calls moves the index off 2.
    for (int bad : {3, -1, -2147483647 - 1})
        EXPECT_FALSE(hub.SetCurrentIndex(bad)) << bad;
    EXPECT_EQ(hub.GetCurrentIndex(), 2u);
}

TEST(Playlist, EmptyOrClearedListHasNoCurrentEntry)
{
    EntryFactory factory;
    ApplicationHub hub{NoLoader()};
    EXPECT_EQ(hub.GetCurrentVideoFile(), nullptr);
    EXPECT_FALSE(hub.LoadCurrentVideoMetadata());

    hub.SetVideoFiles(factory.MakeTypes({1, 2, 3}));
    hub.SetCurrentIndex(2);
    // Clearing keeps the index at 2 with no current entry, whereas setting an empty list resets
    // the index to 0.
    hub.ClearVideoFiles();
    EXPECT_EQ(hub.GetCurrentIndex(), 2u);
    EXPECT_EQ(hub.GetCurrentVideoFile(), nullptr);
    EXPECT_TRUE(hub.GetVideoFiles().empty());

    hub.SetVideoFiles({});
    EXPECT_EQ(hub.GetCurrentIndex(), 0u);
    EXPECT_EQ(hub.GetCurrentVideoFile(), nullptr);
}

TEST(Playlist, TheCurrentEntrysFactsAtAPositionAreACopy)
{
    EntryFactory factory;
    ApplicationHub hub{NoLoader()};
    EXPECT_FALSE(hub.CurrentEntryAt(0.5f)) << "no current entry";
    hub.SetVideoFiles(factory.MakeTypes({1, 2}));
    ASSERT_TRUE(hub.SetCurrentIndex(1));
    const std::shared_ptr<RecordingEntry> entry = hub.GetCurrentVideoFile();
    entry->duration = 10;
    entry->videoStreamCount = 2;
    entry->selectTrack2 = true;
    // Each sample's x and each fix's latitude follow the second (latitude is 37 plus the second).
    // The facts at 7 s should therefore pick the sample with x 7 and the fix at latitude 44.
    for (int second = 0; second < 10; ++second) {
        entry->motionTimes.push_back(second);
        entry->motionSamples.push_back({0, 0, 0, double(second), 0, 0});
        entry->gpsFixes.push_back({37.0 + second, 127.0, 10.0 * second, 0, true});
    }
    // 10 s at 0.7 is 7 s in single precision, as the player counts.
    const std::optional<EntryFacts> facts = hub.CurrentEntryAt(0.7f);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->path, entry->path);
    EXPECT_EQ(facts->videoStreamCount, 2);
    EXPECT_TRUE(facts->selectTrack2 && !facts->selectTrack1);
    EXPECT_EQ(facts->seconds, 7.0f);
    ASSERT_TRUE(facts->sample && facts->fix);
    EXPECT_EQ(facts->sample->x, 7.0);
    EXPECT_EQ(facts->fix->latitude, 44.0);
    // After the entry's duration changes to 20, the facts still report 10. EntryAt at 0.5 then
    // reads the new value and gives 10 s.
    entry->duration = 20;
    EXPECT_EQ(facts->duration, 10) << "a copy";
    EXPECT_EQ(hub.EntryAt(*entry, 0.5f).seconds, 10.0f);
}

// Returns raw pointers in list order, so the tests compare the entries' identity rather than their
// contents.
std::vector<RecordingEntry*> Order(ApplicationHub& hub)
{
    std::vector<RecordingEntry*> order;
    for (const auto& entry : hub.GetVideoFiles())
        order.push_back(entry.get());
    return order;
}

TEST(PlaylistSort, ByTypeMovesTheCurrentIndexWithItsEntry)
{
    EntryFactory factory;
    ApplicationHub hub{NoLoader()};
    auto entries = factory.MakeTypes({3, 1, 2, 1});
    const auto [a, b, c, d] = std::tuple(entries[0].get(), entries[1].get(), entries[2].get(), entries[3].get());
    hub.SetVideoFiles(entries);

    // With types {3, 1, 2, 1}, a stable ascending sort gives b, d, c, a. The current index starts
    // at 0 on a and follows a to 3.
    hub.SortVideoFilesByType();
    EXPECT_EQ(Order(hub), (std::vector<RecordingEntry*>{b, d, c, a}));
    EXPECT_EQ(hub.GetCurrentIndex(), 3u);
    EXPECT_EQ(hub.GetCurrentVideoFile().get(), a);

    hub.RenumberVideoFiles();
    std::vector<int> numbers;
    for (const auto& entry : hub.GetVideoFiles())
        numbers.push_back(entry->number);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
}

TEST(PlaylistSort, ByDateIsOrdinalAndKeepsEqualDatesInOrder)
{
    EntryFactory factory;
    ApplicationHub hub{NoLoader()};
    // Dates compare as text character by character. '-' is below '2' and '2' is below '9', so
    // "-1--01--01" comes first and "999-01-01" comes last, and the two equal dates keep types 1
    // then 3.
    ApplicationHub::Entries entries = {
        factory.Make(1, "2013-05-07"), factory.Make(2, "999-01-01"),  factory.Make(3, "2013-05-07"),
        factory.Make(4, "-1--01--01"), factory.Make(5, "2012-12-31"),
    };
    hub.SetVideoFiles(entries);
    hub.SortVideoFilesByDate();
    std::vector<int> types;
    for (const auto& entry : hub.GetVideoFiles())
        types.push_back(entry->type);
    EXPECT_EQ(types, (std::vector<int>{4, 5, 1, 3, 2}));
}

TEST(PlaylistSort, CurrentIndexPastTheCountStaysWhereItIs)
{
    EntryFactory factory;
    ApplicationHub hub{NoLoader()};
    hub.SetVideoFiles(factory.MakeTypes({3, 2, 1, 4, 5}));
    // The list {4, 3} resets the index to 0. After index 1 is set and the list is cleared, the
    // sort leaves the index at 1 even though no entries remain.
    hub.SetCurrentIndex(4);
    hub.SetVideoFiles(factory.MakeTypes({4, 3}));
    EXPECT_EQ(hub.GetCurrentIndex(), 0u);
    hub.SetCurrentIndex(1);
    hub.ClearVideoFiles();
    hub.SortVideoFilesByType();
    EXPECT_EQ(hub.GetCurrentIndex(), 1u);
}

// The column sort as first written: a bubble sort without early exit.
template <typename Greater>
void BubbleSort(std::vector<std::shared_ptr<RecordingEntry>>& v, Greater greater)
{
    // Swaps adjacent entries only when the first is strictly greater, so equal keys keep their
    // order. The hub's sorts must reproduce this exact order, ties included.
    for (std::size_t i = v.size(); i-- > 0;) {
        for (std::size_t j = 1; j <= i; ++j) {
            if (greater(*v[j - 1], *v[j]))
                std::swap(v[j - 1], v[j]);
        }
    }
}

TEST(PlaylistSort, MatchesTheReferenceBubbleSortForEveryKey)
{
    // A fixed seed makes failures repeat. Each round builds 1 to 12 entries of types 1 to 5, with
    // dates and times that include malformed text.
    std::mt19937 random(20130507);
    EntryFactory factory;
    ApplicationHub hub{NoLoader()};
    const QStringList dates = {"2013-05-07", "2013-05-08", "999-01-01", "-1--01--01", "2013-5-07"};
    const QStringList times = {"08:05:09", "08:05:10", "-01:-01:-01", "23:59:59"};
    using Greater = std::function<bool(const RecordingEntry&, const RecordingEntry&)>;
    const std::vector<std::pair<void (ApplicationHub::*)(), Greater>> keys = {
        {&ApplicationHub::SortVideoFilesByDate,
         [](const RecordingEntry& x, const RecordingEntry& y) { return x.dateText > y.dateText; }},
        {&ApplicationHub::SortVideoFilesByTime,
         [](const RecordingEntry& x, const RecordingEntry& y) { return x.timeText > y.timeText; }},
        {&ApplicationHub::SortVideoFilesByType,
         [](const RecordingEntry& x, const RecordingEntry& y) { return x.type > y.type; }},
    };
    for (int round = 0; round < 3000; ++round) {
        const std::size_t count = 1 + random() % 12;
        ApplicationHub::Entries entries;
        for (std::size_t i = 0; i < count; ++i)
            entries.push_back(factory.Make(1 + static_cast<int>(random() % 5), dates[random() % dates.size()],
                                           times[random() % times.size()]));
        // The sort key cycles by round, so each of the three keys gets 1000 rounds.
        const auto& [sort, greater] = keys[round % keys.size()];
        hub.SetVideoFiles(entries);
        const int current = static_cast<int>(random() % count);
        hub.SetCurrentIndex(current);
        const auto watched = entries[static_cast<std::size_t>(current)];

        (hub.*sort)();
        BubbleSort(entries, greater);
        // The comparison is between vectors of shared pointers, so the hub must hold the very same
        // entries in the same order.
        ASSERT_EQ(hub.GetVideoFiles(), entries) << "round " << round;
        ASSERT_EQ(hub.GetCurrentVideoFile(), watched) << "round " << round;
        ASSERT_EQ(entries[hub.GetCurrentIndex()], watched) << "round " << round;
    }
}

TEST(PlaylistOwnership, EntriesLiveAsLongAsTheirLastHolder)
{
    EntryFactory factory;
    {
        ApplicationHub hub{NoLoader()};
        hub.SetVideoFiles(factory.MakeTypes({1, 2, 3}));
        // The held copy keeps the first three entries alive after the list is replaced. The
        // current entry is then the second list's first entry, of type 1, so clearing destroys
        // only its type-2 partner.
        const auto held = hub.GetVideoFiles();
        hub.SetVideoFiles(factory.MakeTypes({1, 2}));
        EXPECT_EQ(factory.Destroyed(), 0);
        EXPECT_EQ(held[2]->type, 3);

        const auto current = hub.GetCurrentVideoFile();
        hub.ClearVideoFiles();
        EXPECT_EQ(factory.Destroyed(), 1);  // the other second-list entry
        EXPECT_EQ(current->type, 1);
        hub.SetVideoFiles(factory.MakeTypes({5}));
    }
    // Six entries are made in all (3 + 2 + 1), and each one is destroyed once the hub, the held
    // copy and current are gone.
    EXPECT_EQ(factory.Created(), 6);
    EXPECT_EQ(factory.Destroyed(), 6);
}

struct Metadata : ::testing::Test {
    EntryFactory factory;
    std::function<bool(RecordingEntry&)> parse;
    // The loader forwards to parse, which is declared before the hub so it already exists when the
    // hub captures this.
    ApplicationHub hub{[this](RecordingEntry& e) { return parse(e); }};

    static void Fill(RecordingEntry& e)
    {
        e.duration = 60;
        e.durationSpan = 60;
        e.videoStreamCount = 2;
        e.totalFrames = 1800;
        e.width = 1280;
        e.height = 720;
        e.motionSamples.resize(3);
        e.motionTimes = {20, 40, 60};
        e.gpsFixes.resize(60);
        e.metadataLoaded = true;
        e.selectTrack1 = true;
    }
};

TEST_F(Metadata, HalfFilledFailureLeavesTheEntryAndALaterTryWorks)
{
    hub.SetVideoFiles(factory.MakeTypes({1}));
    // The parser writes part of the entry and then fails. The hub's entry keeps its zero duration
    // and empty motion times, and a throwing parser escapes the call and leaves the entry
    // unchanged as well.
    parse = [](RecordingEntry& e) {
        e.duration = 99;
        e.motionTimes = {1};
        return false;
    };
    EXPECT_FALSE(hub.LoadCurrentVideoMetadata());
    const auto entry = hub.GetCurrentVideoFile();
    EXPECT_EQ(entry->duration, 0);
    EXPECT_TRUE(entry->motionTimes.empty());

    parse = [](RecordingEntry&) -> bool { throw std::runtime_error("parse failed"); };
    EXPECT_THROW(hub.LoadCurrentVideoMetadata(), std::runtime_error);
    EXPECT_EQ(entry->duration, 0);

    // The number, type and file name that the parser writes are not taken. The entry keeps 1, 1
    // and "entry1.avi", while every decoded field is filled in.
    parse = [](RecordingEntry& e) {
        Fill(e);
        e.number = 42;  // not the decoder's to write
        e.type = 3;
        e.fileName = "other";
        return true;
    };
    EXPECT_TRUE(hub.LoadCurrentVideoMetadata());
    EXPECT_TRUE(entry->metadataLoaded);
    EXPECT_TRUE(entry->selectTrack1);
    EXPECT_EQ(entry->duration, 60);
    EXPECT_EQ(entry->durationSpan, 60);
    EXPECT_EQ(entry->videoStreamCount, 2);
    EXPECT_EQ(entry->totalFrames, 1800);
    EXPECT_EQ(entry->width, 1280);
    EXPECT_EQ(entry->height, 720);
    EXPECT_EQ(entry->motionSamples.size(), 3u);
    EXPECT_EQ(entry->gpsFixes.size(), 60u);
    EXPECT_EQ(entry->number, 1);
    EXPECT_EQ(entry->type, 1);
    EXPECT_EQ(entry->fileName, "entry1.avi");

    int calls = 0;
    // The counter stays at 0, so parse is never called once metadataLoaded is set.
    parse = [&](RecordingEntry&) { return ++calls > 0; };
    EXPECT_TRUE(hub.LoadCurrentVideoMetadata());
    EXPECT_EQ(calls, 0);  // a loaded entry is left alone
}

TEST_F(Metadata, ParseRunsWithoutThePlaylistLockAndFillsTheRightEntryAfterASort)
{
    auto entries = factory.MakeTypes({3, 1});
    hub.SetVideoFiles(entries);
    Gate parsing, release;
    // Parsing blocks partway through. The try_to_lock proves the hub is not holding the file lock
    // during the parse, and meanwhile the sort moves the type-3 entry to index 1 with number 2.
    parse = [&](RecordingEntry& e) {
        parsing.Open();
        EXPECT_TRUE(release.Wait());
        Fill(e);
        return true;
    };
    std::thread worker([&] { EXPECT_TRUE(hub.LoadCurrentVideoMetadata()); });
    ASSERT_TRUE(parsing.Wait());
    {
        std::unique_lock lock(HubTestAccess::FileLock(hub), std::try_to_lock);
        EXPECT_TRUE(lock.owns_lock());
    }
    hub.SortVideoFilesByType();
    hub.RenumberVideoFiles();
    release.Open();
    worker.join();

    // The result lands in entries[0], the entry that was current when loading began, and the
    // current index has followed it through the sort.
    EXPECT_TRUE(entries[0]->metadataLoaded);
    EXPECT_EQ(entries[0]->number, 2);
    EXPECT_FALSE(entries[1]->metadataLoaded);
    EXPECT_EQ(hub.GetCurrentVideoFile(), entries[0]);
}

TEST(HubMetadataDecoder, FillsTheEntryFromARecordingAndFailsOnAMissingFile)
{
    testsupport::ScopedWorkingFolder folder;
    testsupport::AviFixtureOptions options;
    options.seconds = 4;
    const testsupport::AviManifest manifest = testsupport::AviFixtureBuilder(options).Write("EVT.avi");
    EntryFactory factory;
    auto recording = factory.Make(RECORDING_EVENT);
    recording->path = folder.Path() + "/EVT.avi";
    auto missing = factory.Make(RECORDING_EVENT);
    missing->path = folder.Path() + "/gone.avi";

    // This hub uses its own decoder. The missing file sits at index 0, so the first load fails and
    // its entry stays unloaded.
    ApplicationHub hub;
    hub.SetVideoFiles({missing, recording});
    EXPECT_FALSE(hub.LoadCurrentVideoMetadata());
    EXPECT_FALSE(missing->metadataLoaded);

    ASSERT_TRUE(hub.SetCurrentIndex(1));
    EXPECT_TRUE(hub.LoadCurrentVideoMetadata());
    EXPECT_TRUE(recording->metadataLoaded);
    // The built recording has two video streams, and its GPS fixes and motion samples match the
    // builder's manifest one for one.
    EXPECT_EQ(recording->videoStreamCount, 2);
    EXPECT_EQ(recording->gpsFixes.size(), manifest.fixes.size());
    EXPECT_EQ(recording->motionSamples.size(), manifest.samples.size());
    EXPECT_EQ(recording->motionTimes.size(), manifest.samples.size());
}

}  // namespace
