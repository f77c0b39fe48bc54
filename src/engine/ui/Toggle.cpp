/*
 * Keeps an on/off state, its check mark and the exclusive choice within a group in step. State
 * changes go through Toggle::Set, which asks the registered group for its rules; the group answers
 * by calling back into the other toggles' setters. SyncGroup keeps the registration matched to the
 * group field and to whether the toggle is active, and runs before the rules are applied.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

BV_REFLECT(Toggle) {
    t.Field("isOn", &Toggle::_isOn);
    t.Field("graphic", &Toggle::graphic, CanBeNull);
    t.Field("group", &Toggle::group, CanBeNull);
    t.Field("onValueChanged", &Toggle::onValueChanged);
}

BV_REFLECT(ToggleGroup) { t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

// --- Toggle -------------------------------------------------------------------------------------

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    SyncGroup();
    const bool was = _isOn;
    // Stored before the group is asked: the toggles being switched off must find this one on, or
    // the group's rule would turn them back on. That also ends the recursion, since they go off
    // without notifying the group.
    _isOn = on;
    ToggleGroup* g = _registered.Get();
    if (g && g->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // The last toggle on in a group that must keep one on stays on.
        if (_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            _isOn = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    ShowState();
    // A refused switch-off leaves _isOn equal to was, so no event is raised.
    if (notify && _isOn != was) onValueChanged.Invoke(_isOn);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    group = Ref<ToggleGroup>(newGroup);
    SyncGroup();
}

void Toggle::SyncGroup() {
    // An inactive toggle belongs to no group and does not count in its rules.
    ToggleGroup* wanted = IsActiveAndEnabled() ? group.Get() : nullptr;
    if (_registered.Get() == wanted) return;
    if (ToggleGroup* old = _registered.Get()) old->Unregister(this);
    _registered = Ref<ToggleGroup>(wanted);
    if (!wanted) return;
    wanted->Register(this);
    // A toggle that joins while on wins over those already there, and their listeners are told.
    if (_isOn && wanted->IsActiveAndEnabled()) wanted->NotifyToggleOn(this, true);
}

void Toggle::ShowState() {
    if (Graphic* g = graphic.Get(); g && g->Enabled() != _isOn) g->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!_isOn);
}

// The event stays at its defaults because OnPointerClick does not read it; a toggle that is not
// interactable ignores the call.
void Toggle::Press() {
    PointerEventData e;
    OnPointerClick(e);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    SyncGroup();
    ShowState();
}

void Toggle::OnDisable() {
    if (ToggleGroup* old = _registered.Get()) old->Unregister(this);
    _registered = nullptr;
    Selectable::OnDisable();
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    // The group field is public and can change without SetGroup, so it is checked each frame.
    SyncGroup();
    ShowState();
}

// --- ToggleGroup --------------------------------------------------------------------------------

void ToggleGroup::Register(Toggle* t) {
    if (std::find(_toggles.begin(), _toggles.end(), Ref<Toggle>(t)) == _toggles.end()) _toggles.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    // Null entries are cleared out on the same pass.
    std::erase_if(_toggles, [t](const Ref<Toggle>& r) { return r.IsNull() || r.Get() == t; });
}

// Returns a copy, so listeners called from a loop over it may register or unregister toggles
// without upsetting the loop.
std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (const auto& r : _toggles)
        if (Toggle* t = r.Get()) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles())
        if (t->IsOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->IsOn()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    for (Toggle* t : Toggles()) {
        if (t == on || !t->IsOn()) continue;
        if (notify)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool keep = allowSwitchOff;
    // With the rule in force, Set would turn the last toggle back on.
    allowSwitchOff = true;
    for (Toggle* t : Toggles()) {
        if (notify)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = keep;
}

void ToggleGroup::EnsureValidState() {
    const auto all = Toggles();
    // Does nothing while no toggle has registered yet.
    if (!allowSwitchOff && !AnyTogglesOn() && !all.empty()) all.front()->SetIsOn(true);
    const auto on = ActiveToggles();
    // With A off and B and C on, B stays on and C goes off.
    for (size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
}

void ToggleGroup::OnEnable() { EnsureValidState(); }

} // namespace engine
