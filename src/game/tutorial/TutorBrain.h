#pragma once
// TutorBrain: the coordinator of the first-run tutorial. A fixed sequence of named steps; each is
// carried out by the tutorial part of that name registered from the scenes, or is one of the two
// skip-button commands. The step to run waits (paused) until its part registers. The end, reached
// by running past the last step or by a skip button, is stored.
//
// One per application container, made on first use and kept for the whole run; the preloader
// starts it through app::ITutorialStart on a first run.
#include "shell/flow/ITutorialStart.h"

#include <string>
#include <vector>

namespace game {

class TutoPart;
class SkipTutorButton;

class TutorBrain : public app::ITutorialStart {
public:
    bool tutorPause = false;
    std::vector<std::string> tutorSequence;
    int numberStep = 0;
    std::vector<TutoPart*> allTutorPart;
    std::vector<SkipTutorButton*> skipTutorButtons;

    // The commands among the step names: they hide or show the skip buttons and advance at once.
    static constexpr const char* kHideSkipButton = "hideSkipButton";
    static constexpr const char* kUnHideSkipButton = "unHideSkipButton";
    // The 27 step names in their order.
    [[nodiscard]] static const std::vector<std::string>& Steps();

    // The coordinator of the current engine's application container, or null when it has none.
    [[nodiscard]] static TutorBrain* inst();

    // Waits a frame, resumes at the stored step and runs it (the parts register later).
    engine::Routine StartTutor();
    engine::Routine StartTutorial() override { return StartTutor(); }

    void AddTutoPart(TutoPart& tutoPart);
    void RemoveTutoPart(const TutoPart& tutoPart);
    void AddSkipButton(SkipTutorButton& button);
    void RemoveSkipButton(const SkipTutorButton& button);

    void DoTutor();
    void NextStep();
    void SkipTutor();
    void EndTutor();

    [[nodiscard]] static bool IsComplete();
    // The name of the step to run, empty past the end.
    [[nodiscard]] std::string CurrentStep() const;

private:
    void ShowSkipButtons(bool on);
};

} // namespace game
