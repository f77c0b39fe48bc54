/*
 * Drives the tutorial through a list of step names and an index into it. Parts and skip buttons
 * register themselves; DoTutor starts the part whose name matches the current step, and that part
 * calls NextStep when it is done, which ends it, moves the index and runs DoTutor again. If no
 * part matches, tutorPause is set, and the next part to register triggers another pass. The lists
 * hold plain pointers that are not owned, so parts and buttons must leave before they are
 * destroyed.
 */
#include "game/tutorial/TutorBrain.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/persistence/Prefs.h"
#include "game/tutorial/SkipTutorButton.h"
#include "game/tutorial/TutoPart.h"
#include "services/container/Container.h"

#include <algorithm>

namespace game {

// The resumed step is a position in this list, so inserting or moving a name changes what a stored
// number means.
const std::vector<std::string>& TutorBrain::Steps() {
    static const std::vector<std::string> steps = {
        "SlideDollsGirls",
        "PressOK",
        "SlideDollsBoys",
        "PressOKBoys",
        "PressGo",
        "SelectCity",
        "SelectCityOk",
        "SlideGroupsGirl",
        "PressItemInGroupsDress",
        "PressOnItemDress",
        "SlideGroups2",
        "PressItemInGroupsShoes",
        "PressOnItemShoes",
        "PressPortret",
        "SlideGroups3",
        "PressItemInGroupsBoyJackest",
        "SlideItems",
        "PressOnItemBoyJackest",
        "SlideGroups4",
        "PressItemInGroupsBoyPants",
        "PressOnItemBoyPants",
        "PressItemInGroupsBoyShoes",
        "PressOnItemBoyShoes",
        "PressRateBtn",
        kHideSkipButton,
        "PressRateBtnOk",
        kUnHideSkipButton,
    };
    return steps;
}

// Null without an application container, so callers test the result.
TutorBrain* TutorBrain::inst() {
    services::Container* c = services::Container::Application();
    return c ? c->TryResolve<TutorBrain>() : nullptr;
}

bool TutorBrain::IsComplete() { return Prefs::IsTutor_Complete.Get(); }

std::string TutorBrain::CurrentStep() const {
    return numberStep >= 0 && numberStep < static_cast<int>(tutorSequence.size()) ? tutorSequence[numberStep]
                                                                                  : std::string();
}

engine::Routine TutorBrain::StartTutor() {
    co_await engine::NextFrame();
    numberStep = Prefs::TutorStep.Get();
    // The names are appended, so a second call on the same coordinator would double the sequence.
    tutorSequence.insert(tutorSequence.end(), Steps().begin(), Steps().end());
    DoTutor();
}

void TutorBrain::AddTutoPart(TutoPart& tutoPart) {
    if (std::find(allTutorPart.begin(), allTutorPart.end(), &tutoPart) == allTutorPart.end())
        allTutorPart.push_back(&tutoPart);
    // The flag starts false, so parts that register before StartTutor has filled the sequence are
    // merely listed. A pass over an empty sequence would end the tutorial at once, since 0 >= 0.
    if (tutorPause) DoTutor();
}

void TutorBrain::RemoveTutoPart(const TutoPart& tutoPart) { std::erase(allTutorPart, &tutoPart); }

void TutorBrain::AddSkipButton(SkipTutorButton& button) {
    if (std::find(skipTutorButtons.begin(), skipTutorButtons.end(), &button) == skipTutorButtons.end())
        skipTutorButtons.push_back(&button);
}

void TutorBrain::RemoveSkipButton(const SkipTutorButton& button) { std::erase(skipTutorButtons, &button); }

void TutorBrain::DoTutor() {
    bool started = false;
    // By index: a command advances (and runs this again) from inside the pass, and a part may
    // leave the list while its step ends.
    for (size_t i = 0; i < allTutorPart.size(); ++i) {
        TutoPart* part = allTutorPart[i];
        const int count = static_cast<int>(tutorSequence.size());
        // Tested before the sequence is indexed. Each remaining part repeats EndTutor, which just
        // writes the same values again.
        if (numberStep >= count) {
            EndTutor();
            continue;
        }
        const std::string& step = tutorSequence[numberStep];
        if (part->myName == step) {
            // A command's inner pass may already have started it; starting it twice would run its
            // hint twice.
            if (!part->iWork) part->StartAnimPart();
            tutorPause = false;
            started = true;
        } else if (step == kHideSkipButton) {
            ShowSkipButtons(false);
            // Commands need a pass with at least one registered part. After PressRateBtn (index
            // 23) the index is 24: the buttons are hidden, and this call moves on to 25 and starts
            // PressRateBtnOk if its part is there.
            NextStep();
        } else if (step == kUnHideSkipButton) {
            ShowSkipButtons(true);
            // This is the last name, at index 26, so the advance to 27 runs EndTutor, which hides
            // the buttons again.
            NextStep();
        }
    }
    if (!started) tutorPause = true;
}

void TutorBrain::NextStep() {
    // After the end a late press must not move the index or start a part.
    if (IsComplete()) return;
    for (size_t i = 0; i < allTutorPart.size(); ++i)
        if (allTutorPart[i]->iWork) allTutorPart[i]->endAnimation();
    ++numberStep;
    engine::Log::Editor("Tutor step " + std::to_string(numberStep) + " " + engine::Log::Quote(CurrentStep()));
    DoTutor();
}

void TutorBrain::SkipTutor() {
    // Covers parts that never started as well, so their hint objects are also switched off.
    for (size_t i = 0; i < allTutorPart.size(); ++i) allTutorPart[i]->endAnimation();
    // Past the end, so CurrentStep returns an empty name and a later pass finds no step to start.
    numberStep = static_cast<int>(tutorSequence.size());
    Prefs::TutorStep.Set(0);
    EndTutor();
}

void TutorBrain::EndTutor() {
    ShowSkipButtons(false);
    Prefs::IsTutor_Complete.Set(true);
    Prefs::TutorStep.Set(0);
}

void TutorBrain::ShowSkipButtons(bool on) {
    // Hidden buttons stay registered until they are destroyed, which lets the later command show
    // them again.
    for (SkipTutorButton* b : skipTutorButtons)
        if (engine::Object* o = b->GetObject()) o->SetActive(on);
}

} // namespace game
