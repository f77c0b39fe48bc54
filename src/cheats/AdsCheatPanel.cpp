/*
 * Builds a list of buttons, one per ad type and non-dummy adapter, and keeps their colours in step
 * with the adapters. Start makes the buttons, starts the polling routine and fills in the adapter
 * text; taps come back through AdsBtnClickHandler. A button holds only an adapter id, so each poll
 * and each tap looks the adapter up again. The debug info has to be injected before Start, or the
 * list has headings but no buttons.
 */
#include "cheats/AdsCheatPanel.h"

#include "ads/core/ADummyAdsImplementation.h"
#include "ads/core/IAdsDebugInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "services/container/Container.h"

#include <algorithm>
#include <stdexcept>

namespace cheats {

using ads::AdsType;
using engine::Object;
using engine::RectTransform;

namespace {

// Layout of the list, in canvas units.
constexpr float kPadding = 24;
constexpr float kGap = 16;

// Made from its template under the cheat overlay: the container injects it as it makes the copy
// (Awake's InjectSelf covers a copy made by other means).
[[maybe_unused]] const bool kInjectable = services::RegisterInjectable<AdsCheatPanel>();

// Also true for classes derived from the dummy adapter.
[[nodiscard]] bool IsDummy(const ads::IAdsImplementation& impl) {
    return dynamic_cast<const ads::ADummyAdsImplementation*>(&impl) != nullptr;
}

} // namespace

BV_REFLECT(AdsCheatPanel) {
    t.Field("_adsBtn", &AdsCheatPanel::_adsBtn);
    t.Field("_separator", &AdsCheatPanel::_separator);
    t.Field("_implInfo", &AdsCheatPanel::_implInfo);
}

void AdsCheatPanel::Construct(ads::IAdsDebugInfo& adsDebugInfo) { _adsDebugInfo = &adsDebugInfo; }

void AdsCheatPanel::Awake() { services::InjectSelf(*this); }

void AdsCheatPanel::Start() {
    BuildButtons();
    // Until this is set, OnEnable starts no routine, so the first run has just the one started
    // here.
    _built = true;
    _updating = StartRoutine(Updating());
    FillImplInfo();
}

void AdsCheatPanel::OnEnable() {
    // A panel closed and opened again goes on colouring (routines stop with the object).
    if (_built) _updating = StartRoutine(Updating());
}

void AdsCheatPanel::BuildButtons() {
    if (!_adsBtn || !_separator) {
        engine::Log::Error("AdsCheatPanel: the model button or heading is missing");
        return;
    }
    Object* separatorParent = _separator->GetObject()->Parent();
    Object* buttonParent = _adsBtn->GetObject()->Parent();
    // Gives the reference something lasting to bind to when no debug info was injected.
    static const ads::ImplList kNone;
    const ads::ImplList& implementations = _adsDebugInfo ? _adsDebugInfo->Implementations() : kNone;
    // The keys already in _buttons decide which types are listed. Adapters aren't asked whether
    // they support a type, so a button may lead to a throw, which AdsBtnClickHandler catches. Each
    // heading is made before its buttons because Arrange places children in sibling order.
    for (auto& [adsType, buttons] : _buttons) {
        Object* heading = engine::Instantiate(*_separator->GetObject(), separatorParent, false);
        heading->SetName("Separator_" + std::string(ads::AdsTypeName(adsType)));
        heading->GetComponent<engine::Text>()->text = std::string(ads::AdsTypeName(adsType));
        for (const ads::ImplPtr& impl : implementations) {
            if (!impl || IsDummy(*impl)) continue;
            Object* copy = engine::Instantiate(*_adsBtn->GetObject(), buttonParent, false);
            auto* button = copy->GetComponent<AdsBtn>();
            copy->SetName("AdsBtn_" + std::string(ads::AdsTypeName(adsType)) + "_" + impl->ImplId());
            // The callback captures the panel, so it must not be called after the panel is gone.
            button->Init(adsType, impl->ImplId(),
                         [this](AdsType type, const std::string& implId) { AdsBtnClickHandler(type, implId); });
            buttons.emplace_back(button);
        }
    }
    // The models are hidden before Arrange, which skips inactive children, so they take up no
    // space.
    _adsBtn->GetObject()->SetActive(false);
    _separator->GetObject()->SetActive(false);
    Arrange();
}

// Dummy adapters are listed here, unlike in the buttons. Each entry begins with a line break, so
// two one-line adapters give an empty line and two more, three in Arrange's count. The new text
// changes the height, hence the second Arrange.
void AdsCheatPanel::FillImplInfo() {
    if (!_implInfo) return;
    std::string text;
    if (_adsDebugInfo)
        for (const ads::ImplPtr& impl : _adsDebugInfo->Implementations())
            if (impl) text += "\n" + impl->ImplId() + " " + impl->Description();
    _implInfo->text = text;
    Arrange();
}

// Waits before colouring, so the first colours appear one UPDATE_PERIOD after the routine starts.
engine::Routine AdsCheatPanel::Updating() {
    for (;;) {
        co_await engine::Seconds(UPDATE_PERIOD);
        UpdateButtons();
    }
}

// Returns a borrowed pointer, or null when no adapter has the id; with duplicate ids the first
// wins. Callers use it at once and don't keep it.
ads::IAdsImplementation* AdsCheatPanel::FindImplementation(const std::string& implId) const {
    if (!_adsDebugInfo) return nullptr;
    for (const ads::ImplPtr& impl : _adsDebugInfo->Implementations())
        if (impl && impl->ImplId() == implId) return impl.get();
    return nullptr;
}

void AdsCheatPanel::UpdateButtons() {
    for (auto& [adsType, buttons] : _buttons) {
        for (const engine::Ref<AdsBtn>& button : buttons) {
            if (!button) continue;
            ads::IAdsImplementation* impl = FindImplementation(button->ImplId());
            // A button whose adapter has left the list keeps its last colour.
            if (!impl) continue;
            // Being on screen is tested first, so it wins over readiness when both hold.
            const int state = impl->IsExecutionNow(adsType)   ? ON_SCREEN
                              : impl->IsReadyForShow(adsType) ? READY
                                                              : NOT_READY;
            // at() throws for a missing key, so _stateColors needs an entry for each of the three
            // states.
            button->SetColor(_stateColors.at(state));
        }
    }
}

void AdsCheatPanel::AdsBtnClickHandler(AdsType adsType, const std::string& implId) {
    ads::IAdsImplementation* impl = FindImplementation(implId);
    if (!impl) return;
    try {
        switch (adsType) {
        // The banner button is a toggle; the other formats are only shown, with no result
        // callback.
        case AdsType::Banner:
            if (impl->IsExecutionNow(AdsType::Banner))
                impl->HideBanner();
            else
                impl->ShowBanner();
            break;
        case AdsType::Interstitial:
            impl->ShowInterstitial(nullptr);
            break;
        case AdsType::Reward:
            impl->ShowReward(nullptr);
            break;
        case AdsType::RewardedInterstitial:
            impl->ShowRewardedInterstitial(nullptr);
            break;
        case AdsType::AppOpen:
            engine::Log::Info(APP_OPEN_MESSAGE);
            break;
        default:
            break;
        }
    } catch (const std::logic_error& e) {
        // Adapters without the format say so by throwing; the panel stays.
        engine::Log::Error("AdsCheatPanel: " + implId + " can't show " + std::string(ads::AdsTypeName(adsType)) + ": " +
                           e.what());
    }
}

// Walks the active children in sibling order: buttons fill rows of equal cells, anything else gets
// a line of its own. y is the distance down from the top and is negated when written to a
// position.
void AdsCheatPanel::Arrange() {
    if (!_adsBtn) return;
    Object* content = _adsBtn->GetObject()->Parent();
    auto* contentRect = content ? content->GetComponent<RectTransform>() : nullptr;
    auto* modelRect = _adsBtn->GetObject()->GetComponent<RectTransform>();
    if (!contentRect || !modelRect) return;
    // The adapter list goes last, under the buttons.
    if (_implInfo && _implInfo->GetObject()->Parent() == content) _implInfo->GetObject()->SetAsLastSibling();

    const engine::Vec2 cell = modelRect->sizeDelta;
    const float width = contentRect->Size().x;
    // The last column needs no gap after it, so one gap is added to the usable width. A width of
    // 600 with cells 168 wide gives (600 - 48 + 16) / (168 + 16) = 3.08, so 3 columns. The minimum
    // of 1 keeps the row-wrap test below reachable on a narrow panel.
    const int columns = std::max(1, static_cast<int>((width - 2 * kPadding + kGap) / (cell.x + kGap)));
    float y = kPadding;
    int column = 0;
    // Does nothing when the row has just wrapped, so a full row isn't counted twice.
    auto endRow = [&] {
        if (column > 0) y += cell.y + kGap;
        column = 0;
    };
    for (const auto& child : content->Children()) {
        if (!child->ActiveSelf()) continue;
        auto* rect = child->GetComponent<RectTransform>();
        if (!rect) continue;
        if (child->GetComponent<AdsBtn>()) {
            rect->anchoredPosition = {kPadding + static_cast<float>(column) * (cell.x + kGap), -y};
            if (++column == columns) endRow();
            continue;
        }
        // A heading or the adapter text starts below a part-filled row, not beside it.
        endRow();
        if (_implInfo && child.get() == _implInfo->GetObject()) {
            // As tall as its lines.
            const auto lines = static_cast<float>(std::count(_implInfo->text.begin(), _implInfo->text.end(), '\n') + 1);
            // Three lines at font size 20 and line spacing 1 give 3 * 20 * 1.3 = 78 units.
            rect->sizeDelta.y = lines * static_cast<float>(_implInfo->fontSize) * 1.3f * _implInfo->lineSpacing;
        }
        // Only the vertical position changes; the horizontal one stays as the template set it.
        rect->anchoredPosition.y = -y;
        y += rect->sizeDelta.y + kGap;
    }
    endRow();
    // y already includes the gap after the last row. One row of cells 80 high gives y = 24 + 80 +
    // 16 = 120 and a content height of 144.
    contentRect->sizeDelta.y = y + kPadding;
}

} // namespace cheats
