/*
 * Maps each settings drop-down list between the number stored in the recorder's setup model and
 * the entry position shown in its combo box. A fixed table ties each list id to its entry texts,
 * the model field it edits, a rule for turning a stored value into a position, the reverse rule,
 * and a fallback value. Find looks a row up by id. EntryForValue and ValueForEntry apply the row's
 * rules and check the result against the row's text count. Texts returns the row's texts, except
 * that the voltage list gets the truck texts when the vehicle is a truck.
 */
#include "settings/SettingsListMap.h"

#include "settings/SettingsVocabulary.h"

#include <array>
#include <climits>

namespace SettingsListMap {

namespace {

using Model = CVelmarkSetupData;
using Texts4 = std::array<QAnyStringView, 4>;

// "Средний уровен" lacks its last letter and "23" its decimals and V: the
// recorder's own tool showed them so.
constexpr Texts4 kAccTriggerTexts{u"BIKE", u"бычий", u"Средний уровен", u"чувствительный"};
constexpr std::array<QAnyStringView, 3> kVideoQualityTexts{u"Низкий уровень", u"Средний уровень", u"Высокий уровень"};
constexpr std::array<QAnyStringView, 5> kSpeakerTexts{u"Отключено", u"Тихо", u"Нормально", u"Громко", u"Очень громко"};
constexpr Texts4 kAutoParkingTexts{u"OFF", u"Низкий уровень", u"Средний уровень", u"Высокий уровень"};
constexpr Texts4 kLcdBrightnessTexts{u"Низкий уровень", u"Средний уровень", u"Высокий уровень",
                                     u"Очень высокий уровень"};
constexpr std::array<QAnyStringView, 6> kPowerOffTimeTexts{u"3 ч", u"5 ч", u"10 ч", u"24 ч", u"48 ч", u"72 ч"};
constexpr Texts4 kLcdOffTimeTexts{u"всегда", u"30сек", u"60сек", u"180сек"};
constexpr Texts4 kCarVoltageTexts{u"11.5V", u"11.8V", u"12.1V", u"12.4V"};
constexpr Texts4 kTruckVoltageTexts{u"23", u"23.6V", u"24.2V", u"24.8V"};

// Copied at compile time from kShownTimeZones, so a position here is the same position in the
// shown time-zone order, and therefore the same stored "Time Zone" value.
constexpr auto kTimeZoneTexts = [] {
    std::array<QAnyStringView, SettingsVocabulary::kTimeZoneCount> texts{};
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = SettingsVocabulary::kShownTimeZones[i];
    return texts;
}();

// Named because Texts must recognise this list to hand out the truck texts instead of the car
// texts kept in the table.
constexpr int kVoltageList = 1072;

// The columns are id, texts, model field, show rule, store rule, and fallback. The fallback is
// what ValueForEntry stores for an out-of-range position. For example, in the brightness row a
// stored 3 shows entry 2 (MinusOne), choosing entry 2 stores 3 (PlusOne), and a position of 7
// stores the fallback 3.
constexpr std::array<List, 9> kTable{{
    {1058, kAccTriggerTexts, &Model::accTriggerLevel, ShowRule::Position, StoreRule::Position, 2},
    {1063, kVideoQualityTexts, &Model::videoQuality, ShowRule::VideoQuality, StoreRule::VideoQuality, 8},
    {1056, kSpeakerTexts, &Model::spkVol, ShowRule::Position, StoreRule::Position, 2},
    {32796, kAutoParkingTexts, &Model::autoParkingMode, ShowRule::Position, StoreRule::Position, 2},
    {1030, kLcdBrightnessTexts, &Model::lcdBrightness, ShowRule::MinusOne, StoreRule::PlusOne, 3},
    {1032, kPowerOffTimeTexts, &Model::powerOffTime, ShowRule::Position, StoreRule::Position, 3},
    {1031, kLcdOffTimeTexts, &Model::lcdOffTime, ShowRule::Position, StoreRule::Position, 1},
    {kVoltageList, kCarVoltageTexts, &Model::powerOffVoltage, ShowRule::Position, StoreRule::Position, 1},
    {1094, kTimeZoneTexts, &Model::timeZone, ShowRule::Position, StoreRule::Unchecked, 0},
}};

// This rejects -1, the index a combo box uses for "no selection", and any index past the last
// text.
bool Inside(const List& list, int position)
{
    return position >= 0 && position < static_cast<int>(list.texts.size());
}

}  // namespace

// The rows come back in table order. The dialog walks them to fill, wire and refresh its combo
// boxes.
std::span<const List> Lists()
{
    return kTable;
}

// This is a linear scan over the rows. The returned pointer points into the static table, so it
// stays valid for the whole program. An unknown id gives nullptr.
const List* Find(int id)
{
    for (const List& list : kTable) {
        if (list.id == id)
            return &list;
    }
    return nullptr;
}

std::span<const QAnyStringView> Texts(int id, Vehicle vehicle)
{
    if (id == kVoltageList && vehicle == Vehicle::Truck)
        return kTruckVoltageTexts;
    const List* list = Find(id);
    // An unknown id gives an empty span, so callers add no entries.
    return list ? list->texts : std::span<const QAnyStringView>();
}

// The result is nullopt for an unknown id or for a position outside the list, and the dialog shows
// that as no selection.
std::optional<int> EntryForValue(int id, int value)
{
    const List* list = Find(id);
    if (!list)
        return std::nullopt;
    int entry = value;
    switch (list->show) {
    case ShowRule::Position: break;
    // The INT_MIN case maps straight to -1, which Inside rejects. Without it, value - 1 would
    // overflow.
    case ShowRule::MinusOne: entry = value == INT_MIN ? -1 : value - 1; break;
    // 4 shows entry 0 and 6 shows entry 1. Every other value, including 8, shows entry 2.
    case ShowRule::VideoQuality: entry = value == 4 ? 0 : value == 6 ? 1 : 2; break;
    }
    return Inside(*list, entry) ? std::optional<int>(entry) : std::nullopt;
}

int ValueForEntry(int id, int position)
{
    const List* list = Find(id);
    // An id outside the table stores the position unchanged.
    if (!list)
        return position;
    switch (list->store) {
    case StoreRule::Position: return Inside(*list, position) ? position : list->fallback;
    case StoreRule::PlusOne: return Inside(*list, position) ? position + 1 : list->fallback;
    // There is no range check here: 0 stores 4, 1 stores 6, and any other position stores 8.
    case StoreRule::VideoQuality: return position == 0 ? 4 : position == 1 ? 6 : 8;
    // The position is stored exactly as chosen, with no range check or fallback.
    case StoreRule::Unchecked: return position;
    }
    // This is reached only if the row's store rule is none of the cases above.
    return list->fallback;
}

}  // namespace SettingsListMap
