/*
 * Registers couples as a stored list of ids plus three member keys per id. AddSave issues an id,
 * records it as the last one, appends it to the list and writes the members; DeleteSave undoes the
 * list entry and the members but leaves the last id alone. Nothing is cached: each operation loads
 * the list, changes its copy and writes it back whole.
 */
#include "game/persistence/SaveManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/persistence/Keys.h"
#include "game/persistence/StoredCount.h"

#include <algorithm>
#include <limits>

namespace game {

using engine::Log;
using engine::PlayerPrefs;

namespace {

// The id after the last one issued. A stored last id at the top of the range (only a damaged store
// holds one) has no id after it: the new couple then continues after the largest id in use, or
// takes the first one free, with an error line.
int NextCoupleId(const std::vector<int>& ids) {
    constexpr int top = std::numeric_limits<int>::max();
    const int last = PlayerPrefs::GetInt(keys::LastSaveIndex);
    // Tested before adding, because top + 1 would overflow a signed int. An absent last id reads
    // as 0, so the first couple gets 1.
    if (last < top) return last + 1;
    const int largest = ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
    // Ids {1, 5} give 6. A negative largest id counts as 0 and gives 1.
    int next = largest < top ? std::max(largest, 0) + 1 : 1;
    // With the largest id at the top, the search runs up from 1 to the first gap: {1, 2, top}
    // gives 3.
    if (largest == top)
        while (std::find(ids.begin(), ids.end(), next) != ids.end()) ++next;
    Log::Error(std::string("Stored ") + keys::LastSaveIndex + " = " + std::to_string(last) +
               " leaves no couple id after it; the new couple takes id " + std::to_string(next));
    return next;
}

} // namespace

int SaveManager::AddSave(int boy_num, int girl_num, int pic) {
    Log::Info("ADD TO SAVE NEW PODIUM ->" + std::to_string(boy_num) + " " + std::to_string(girl_num) + " " +
              std::to_string(pic));
    auto ids = GetSavesIndexes();
    const int id = NextCoupleId(ids);
    // Stored even when the id came from the fallback, so the last id leaves the top of the range
    // and the next call counts on from this one.
    PlayerPrefs::SetInt(keys::LastSaveIndex, id);
    ids.push_back(id);
    SetSavesIndexes(ids);
    WriteSave(id, boy_num, girl_num, pic);
    return id;
}

void SaveManager::WriteSave(int couple_id, int boy_num, int girl_num, int pic) {
    PlayerPrefs::SetInt(keys::CoupleBoy(couple_id), boy_num);
    PlayerPrefs::SetInt(keys::CoupleGirl(couple_id), girl_num);
    PlayerPrefs::SetInt(keys::CouplePic(couple_id), pic);
}

CoupleMembers SaveManager::ReadSave(int couple_id) {
    return {PlayerPrefs::GetInt(keys::CoupleBoy(couple_id)), PlayerPrefs::GetInt(keys::CoupleGirl(couple_id)),
            PlayerPrefs::GetInt(keys::CouplePic(couple_id))};
}

void SaveManager::DeleteSave(int couple_id) {
    auto ids = GetSavesIndexes();
    // An unknown id leaves the list as it was, and the member keys are still deleted below.
    if (auto it = std::find(ids.begin(), ids.end(), couple_id); it != ids.end()) ids.erase(it);
    // Deleting 2 from {1, 2, 3} writes 1 and 3 with count 2. The old third element stays stored
    // but lies beyond the count.
    SetSavesIndexes(ids);
    PlayerPrefs::DeleteKey(keys::CoupleBoy(couple_id));
    PlayerPrefs::DeleteKey(keys::CoupleGirl(couple_id));
    PlayerPrefs::DeleteKey(keys::CouplePic(couple_id));
}

std::vector<int> SaveManager::GetSavesIndexes() { return LoadIntList(keys::CoupleIds); }
void SaveManager::SetSavesIndexes(const std::vector<int>& indexes) { SaveIntList(keys::CoupleIds, indexes); }

int SaveManager::GetSavesCount() {
    const int count = GetListCount(keys::CoupleIds);
    Log::Info("LenIntList = " + std::to_string(count));
    return count;
}

std::vector<int> SaveManager::LoadIntList(const std::string& prefix) {
    const int n = GetListCount(prefix);
    std::vector<int> out;
    // An element missing from the store still takes its place, read as 0, so the result has as
    // many entries as the count.
    for (int i = 0; i < n; ++i) out.push_back(PlayerPrefs::GetInt(keys::IntListElement(prefix, i)));
    return out;
}

void SaveManager::SaveIntList(const std::string& prefix, const std::vector<int>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        PlayerPrefs::SetInt(keys::IntListElement(prefix, static_cast<int>(i)), values[i]);
    // The count goes last, so a longer list is not announced before its new elements are written.
    PlayerPrefs::SetInt(keys::IntListCount(prefix), static_cast<int>(values.size()));
}

int SaveManager::GetListCount(const std::string& prefix) {
    // Every integer list read here is bound by the couples' limit, whatever its prefix.
    return StoredCount::Read(keys::IntListCount(prefix), StoredCount::MaxCouples(), StoredCount::MaxCouplesSetting);
}

} // namespace game
