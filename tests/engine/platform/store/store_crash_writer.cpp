// Writes frames to a store until killed: the crash test's victim. After each EndFrame returns,
// the committed frame number goes to stdout as one line, so the test knows what must survive.
#include "CrashFrame.h"
#include "engine/platform/store/SqliteKeyValueStore.h"

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <store file>\n", argv[0]);
        return 2;
    }
    auto store = engine::SqliteKeyValueStore::Open(argv[1]);
    if (!store) return 3;
    const auto start = crash_frame::Read(*store);
    if (!std::holds_alternative<int>(start)) {
        std::fprintf(stderr, "torn store at start: %s\n", std::get<std::string>(start).c_str());
        return 4;
    }
    for (int frame = std::get<int>(start) + 1;; ++frame) {
        crash_frame::Write(*store, frame);
        store->EndFrame();
        // Some flushes too, so that kills also land in checkpoints.
        if (frame % 25 == 0) store->Flush();
        if (store->HasPendingWrites()) return 5; // the commit failed: nothing to report
        const std::string line = std::to_string(frame) + "\n";
        // One write per line: a pipe delivers it whole or not at all.
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 6;
    }
}
