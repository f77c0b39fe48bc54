#pragma once
// Toggle: an on/off control clicked like a button; its check mark graphic shows while it is on.
// ToggleGroup: toggles that name the same group are exclusive, at most one on; unless the group
// allows switching off, one stays on (clicking the one that is on leaves it on).
#include "engine/core/Event.h"
#include "engine/ui/Button.h"

#include <vector>

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
    BV_COMPONENT(Toggle, Selectable)
public:
    Ref<Graphic> graphic; // the check mark, enabled while on
    Ref<ToggleGroup> group;
    ValueEvent<bool> onValueChanged;

    [[nodiscard]] bool IsOn() const { return _isOn; }
    // Sets the state under the group's rules and tells the listeners when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // Moves the toggle to another group (null: none).
    void SetGroup(ToggleGroup* newGroup);

    void OnPointerClick(PointerEventData& e) override;
    // Clicks as a tap would (tests, the autoplay tool).
    void Press();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Set(bool on, bool notify);
    // Registers with `group` if that changed since the last registration (data or code set it).
    void SyncGroup();
    void ShowState();
    bool _isOn = true;
    Ref<ToggleGroup> _registered;
};

class ToggleGroup : public Component {
    BV_COMPONENT(ToggleGroup, Component)
public:
    bool allowSwitchOff = false;

    [[nodiscard]] bool AnyTogglesOn() const;
    [[nodiscard]] std::vector<Toggle*> ActiveToggles() const;
    // Registered toggles of the group, in registration order.
    [[nodiscard]] std::vector<Toggle*> Toggles() const;
    void SetAllTogglesOff(bool notify = true);
    // Without switching off: exactly one toggle on (the first of those on, or the first toggle).
    void EnsureValidState();

    void OnEnable() override;
    void Start() override { EnsureValidState(); }

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    // Another toggle came on: the rest go off.
    void NotifyToggleOn(Toggle* on, bool notify);
    std::vector<Ref<Toggle>> _toggles;
};

} // namespace engine
