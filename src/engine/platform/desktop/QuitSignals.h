#pragma once
// On desktop, a terminal's Ctrl+C (SIGINT) and a service manager's stop (SIGTERM) end the game as the
// back key does: every engine quits at its next frame and flushes the store on the way out, instead
// of being killed with the last frame's writes lost (or, headless, not noticing at all).
namespace engine {

// Installs the handlers; call after the platform is up, so they replace the ones SDL installs
// (whose quit events the headless build never reads).
void InstallQuitSignalHandlers();

} // namespace engine
