#pragma once
// On desktop, a terminal's Ctrl+C (SIGINT) and a service manager's stop (SIGTERM) end the game as the
// back key does: every engine quits at its next frame and flushes the store on the way out, instead
// of being killed with the last frame's writes lost (or, headless, not noticing at all).
namespace engine {

// Call first thing in main, before any other thread starts: blocks both signals in this thread and
// so in every thread made later (SDL's and the workers' included), and starts one watcher thread
// that waits for them and asks the engines to quit. A handler is not used: a signal would land on
// whichever thread runs, and a sanitizer build may hold it there indefinitely.
void WatchQuitSignals();

} // namespace engine
