#pragma once
// SaveManager: the couple registry. The ids of the existing couples are the integer list
// "CoupleIds" in creation order; "LastSaveIndex" is the last id issued, so ids count from 1 and
// are never reused; each couple's members are under couple{c}_boy, couple{c}_girl, couple{c}_pic.
//
// Integer list P: count under P + "LenIntList", element i under P + i. Saving a shorter list leaves
// the elements beyond it in place; readers go by the count, which is read through StoredCount (at
// most the "maxStoredCouples" setting).
#include <string>
#include <vector>

namespace game {

struct CoupleMembers {
    int boy_num = 0;
    int girl_num = 0;
    int pic = 0;
    bool operator==(const CoupleMembers&) const = default;
};

class SaveManager {
public:
    // Registers a new couple and returns its id.
    static int AddSave(int boy_num, int girl_num, int pic);
    static void WriteSave(int couple_id, int boy_num, int girl_num, int pic);
    // 0 for what is absent.
    [[nodiscard]] static CoupleMembers ReadSave(int couple_id);
    // Forgets the couple: its id leaves "CoupleIds" and its three member keys go. Its outfit,
    // colour and variant keys stay (ids are never reused, so they are never read again).
    static void DeleteSave(int couple_id);
    [[nodiscard]] static std::vector<int> GetSavesIndexes();
    static void SetSavesIndexes(const std::vector<int>& indexes);
    [[nodiscard]] static int GetSavesCount();

    [[nodiscard]] static std::vector<int> LoadIntList(const std::string& prefix);
    static void SaveIntList(const std::string& prefix, const std::vector<int>& values);
    [[nodiscard]] static int GetListCount(const std::string& prefix);
};

} // namespace game
