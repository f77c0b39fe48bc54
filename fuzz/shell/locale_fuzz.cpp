// A language file on arbitrary text: the first byte picks English (the fallback of every term) or
// another language; a broken file costs its terms, never the game. Any exception, a crash or a
// sanitizer report is a fault.
#include "FuzzEngine.h"
#include "engine/assets/Resources.h"
#include "shell/localisation/Localization.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const files[] = {"locales/en.json", "locales/de.json", "locales/pt-BR.json"};
    if (size == 0) return 0;
    engine::Engine& e = fuzzsupport::Engine();
    fuzzsupport::ClearOverlay();
    fuzzsupport::WriteOverlay(files[data[0] % 3], data + 1, size - 1);
    app::Localization l10n(e.GetResources(), "de-DE");
    (void)l10n.TermOr("Install", "Install");
    (void)l10n.Term("Couple/Title");
    (void)l10n.SetCurrentLanguage("pt-BR");
    (void)l10n.Term("Install");
    (void)l10n.SetCurrentLanguage("en");
    return 0;
}
