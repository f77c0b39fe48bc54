#pragma once
// Prefs: typed accessors over single keys of the key-value store, each with its read default.
//
//   Prefs::amountrate.Set(0);
//   if (Prefs::IsTutor_Complete.Get()) ...
#include "game/persistence/Keys.h"

namespace game {

class IntPref {
public:
    constexpr IntPref(const char* key, int readDefault) : _key(key), _default(readDefault) {}
    [[nodiscard]] int Get() const;
    void Set(int value) const;
    [[nodiscard]] constexpr const char* Key() const { return _key; }

private:
    const char* _key;
    int _default;
};

class FloatPref {
public:
    constexpr FloatPref(const char* key, float readDefault) : _key(key), _default(readDefault) {}
    [[nodiscard]] float Get() const;
    void Set(float value) const;
    [[nodiscard]] constexpr const char* Key() const { return _key; }

private:
    const char* _key;
    float _default;
};

// Stored as the integer 1 or 0; reads true exactly when the stored value is 1 (absent: false).
class BoolPref {
public:
    constexpr explicit BoolPref(const char* key) : _key(key) {}
    [[nodiscard]] bool Get() const;
    void Set(bool value) const;
    [[nodiscard]] constexpr const char* Key() const { return _key; }

private:
    const char* _key;
};

struct Prefs {
    static constexpr BoolPref IsTutor_Complete{keys::Tutor_Complete};
    // Index of the tutorial step to resume.
    static constexpr IntPref TutorStep{keys::TutorStep, 0};
    // The screens keep the current couple id in memory; this stored one is read by nothing.
    static constexpr IntPref current_couple_id{keys::current_couple_id, 1};
    // Outfit score accumulated by the outfit check.
    static constexpr FloatPref amountrate{keys::amountrate, 0};
    static constexpr IntPref break_city_{keys::break_city_, 1};
    // 1 while a new couple is being created.
    static constexpr IntPref new_couple_pressed{keys::new_couple_pressed, 1};
    static constexpr IntPref save_count{keys::save_count, 0};
    static constexpr IntPref current_save{keys::current_save, 0};
};

} // namespace game
