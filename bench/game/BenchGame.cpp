// The real game from the packaged assets at 1080x1920 on the headless software renderer: each
// screen drawn whole, the toggle of an item, the longest frame from start to the couples screen,
// cold start of a whole process, idle CPU of a still screen, and the demo's peak memory and run
// time. Ends with one table: each figure, its target and the ratio (at most 1 meets it).
#include "app/boot/DesktopBoot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Renderer.h"
#include "game/dressup/GameDressUp.h"
#include "tools/autoplay/AutoplayRunner.h"
#include "tools/autoplay/AutoplayScript.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Figure {
    std::string name, unit;
    double value = 0, target = 0;
};
std::vector<Figure>& Table() {
    static std::vector<Figure> t;
    return t;
}
void Report(const std::string& name, double value, double target, const std::string& unit) {
    for (Figure& f : Table())
        if (f.name == name) {
            f.value = value;
            return;
        }
    Table().push_back({name, unit, value, target});
}

std::filesystem::path DataFolder(const char* name) {
    const auto p =
        std::filesystem::temp_directory_path() / (std::string("bv-bench-") + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

std::unique_ptr<engine::Engine> StartEngine(const std::filesystem::path& data, bool headless = true,
                                            bool softwareRenderer = false) {
    engine::Log::SetConsole(false);
    app::BootOptions o;
    o.headless = headless;
    o.softwareRenderer = softwareRenderer;
    o.plainFirstFrames = true; // as the game starts
    o.audio = false;
    o.assetsRoot = BV_ASSET_DIR;
    o.dataFolder = data.string();
    o.logFile = (data / "log.txt").string(); // lines cost what they cost in a logged run
    o.developmentBuild = false;              // as shipped: editor-only lines are not written
    std::string error;
    auto e = app::CreateDesktopEngine(o, error);
    if (!e) {
        std::fprintf(stderr, "bench_game: %s\n", error.c_str());
        return nullptr;
    }
    app::StartGame(*e);
    return e;
}

// One game played through the screens in order; each benchmark goes on from where the last left.
struct Game {
    std::filesystem::path data = DataFolder("screens");
    std::unique_ptr<engine::Engine> engine = StartEngine(data);
    std::unique_ptr<autoplay::Runner> runner =
        engine ? std::make_unique<autoplay::Runner>(*engine, data.string()) : nullptr;
    ~Game() {
        runner.reset();
        engine.reset();
        std::filesystem::remove_all(data);
    }
    std::vector<std::string> played;
    // Plays `script` once: Google Benchmark may call a benchmark more than once.
    bool Play(const char* script, std::string& error) {
        if (std::find(played.begin(), played.end(), script) != played.end()) return true;
        played.push_back(script);
        const autoplay::ParseResult parsed = autoplay::ParseScript(script);
        if (!parsed.error.empty()) return error = parsed.error, false;
        const autoplay::RunResult r = runner->Run(parsed.steps);
        if (!r.ok) error = r.message;
        return r.ok;
    }
};
// Made at the first benchmark that needs it and ended in main: as a function's static it would be
// destroyed after the engine's own statics (made while it was being built), which it still uses.
std::unique_ptr<Game>& TheGameSlot() {
    static std::unique_ptr<Game> g;
    return g;
}
Game& TheGame() {
    auto& g = TheGameSlot();
    if (!g) g = std::make_unique<Game>();
    return *g;
}

// The screen drawn whole each time (as when it moves), through the engine's renderer.
void DrawScreen(benchmark::State& state, const char* name, const char* script, double targetMs) {
    Game& g = TheGame();
    if (!g.engine) return state.SkipWithError("no engine");
    std::string error;
    if (!g.Play(script, error)) return state.SkipWithError(error.c_str());
    engine::Renderer& r = g.engine->GetRenderer();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        r.InvalidateScreen();
        r.DrawFrame(g.engine->GetWorld());
        total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    Report(std::string("frame: ") + name, total / static_cast<double>(state.iterations()), targetMs, "ms");
    // Beside it, the same copies straight to the device: what the scene walk adds.
    const auto t0 = Clock::now();
    constexpr int kBare = 20;
    for (int i = 0; i < kBare; ++i) r.RedrawShownFrame();
    state.counters["bare_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kBare;
}

constexpr double kFrameMs = 16.7;

// The first run answers the consent form and skips the tutorial; no interstitial shows in the
// launch grace, so the interstitial's run waits it out first.
void Couples(benchmark::State& s) {
    DrawScreen(s, "couples", "wait 1s\ntap BtnConsent\nwait 4.5s\nexpect-active Couples\ntap BtnSkipTutor\nwait 0.5s\n",
               kFrameMs);
}
void Interstitial(benchmark::State& s) {
    DrawScreen(s, "interstitial", "wait 30s\ntap BtnHome\nwait 12s\nexpect-active BtnCloseTestAd\n", kFrameMs);
}
void Profile(benchmark::State& s) {
    DrawScreen(s, "profile", "wait 0.5s\ntap BtnCloseTestAd\nwait 0.5s\ntap Girl0\nwait 0.5s\n", kFrameMs);
}
void CityPanel(benchmark::State& s) {
    DrawScreen(s, "city panel",
               "tap BtnYes\nwait 0.5s\ntap Boy0\nwait 0.5s\ntap BtnYes\nwait 0.5s\ntap BtnGo\nwait 0.5s\n", kFrameMs);
}
void DressUp(benchmark::State& s) {
    DrawScreen(s, "dress-up", "tap BtnCity0\nwait 0.5s\ntap BtnOk\nwait 1.5s\n", kFrameMs);
}
void EyeCloseUp(benchmark::State& s) { DrawScreen(s, "eye close-up", "tap BtnItemGroup2\nwait 1s\n", kFrameMs); }

// Wearing or taking off a dress as its button does, with the frame's store commit.
void Toggle(benchmark::State& state) {
    Game& g = TheGame();
    if (!g.engine) return state.SkipWithError("no engine");
    std::string error;
    if (!g.Play("tap BtnItemGroup5\nwait 1s\ntap BtnItem1\nwait 0.5s\n", error))
        return state.SkipWithError(error.c_str());
    engine::Object* button = g.runner->FindActive("BtnItem1");
    game::GameDressUp* screen = game::GameDressUp::Instance();
    if (!button || !screen) return state.SkipWithError("no item button or dress-up screen");
    engine::IKeyValueStore* store = g.engine->Facilities().store.get();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        screen->OnItemBtnPressed(button);
        if (store) store->EndFrame();
        total += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    }
    Report("toggle an item", total / static_cast<double>(state.iterations()), 50, "us");
}

// Idle: the dress-up screen left alone in the real frame loop; CPU time over wall time.
void IdleCpu(benchmark::State& state) {
    Game& g = TheGame();
    if (!g.engine) return state.SkipWithError("no engine");
    std::string error;
    if (!g.Play("wait 3s\n", error)) return state.SkipWithError(error.c_str());
    double percent = 0;
    for (auto _ : state) {
        engine::Engine& e = *g.engine;
        std::thread stopper([&e] {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            e.Post([&e] { e.Quit(); });
        });
        rusage a{}, b{};
        getrusage(RUSAGE_SELF, &a);
        const auto t0 = Clock::now();
        e.Run();
        getrusage(RUSAGE_SELF, &b);
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        stopper.join();
        auto sec = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        const double cpu = sec(b.ru_utime) - sec(a.ru_utime) + sec(b.ru_stime) - sec(a.ru_stime);
        percent = 100 * cpu / wall;
        state.SetIterationTime(wall);
    }
    state.counters["cpu%"] = percent;
    Report("idle CPU, still dress-up screen", percent, 5, "% core");
}

// The longest frame of a fresh start until the couples screen shows, drawing every frame as a
// window would, with the real clock for dt.
void StartToCouples(benchmark::State& state) {
    double worst = 0;
    for (auto _ : state) {
        const auto data = DataFolder("start");
        auto e = StartEngine(data);
        if (!e) return state.SkipWithError("no engine");
        autoplay::Runner finder(*e, data.string());
        auto last = Clock::now();
        const auto end = last + std::chrono::seconds(20);
        worst = 0;
        while (!finder.FindActive("Couples") && Clock::now() < end) {
            const auto t0 = Clock::now();
            e->Step(std::min(0.1f, std::chrono::duration<float>(t0 - last).count()));
            last = t0;
            worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Beside it, the frame after, where the couples screen's objects start and what its first
        // frame leaves behind goes.
        const auto t0 = Clock::now();
        e->Step(std::min(0.1f, std::chrono::duration<float>(t0 - last).count()));
        state.counters["next_frame_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        e.reset();
        std::filesystem::remove_all(data);
    }
    Report("longest frame, start to couples", worst, 50, "ms");
}

double Monotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Runs `argv` and waits; wall seconds and peak RSS (MiB) of the child.
bool RunChild(std::vector<std::string> args, double& wall, double& rssMiB, std::string* out = nullptr) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const double t0 = Monotonic();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    wall = Monotonic() - t0;
    rssMiB = use.ru_maxrss / 1024.0;
    if (out) *out = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string g_self;

// Exec to the first presented frame: this program started again in its cold-start mode prints
// the monotonic time at which its first frame was presented.
void ColdStartProcess(benchmark::State& state) {
    double best = 1e9;
    for (auto _ : state) {
        double wall = 0, rss = 0;
        std::string out;
        const double t0 = Monotonic();
        if (!RunChild({g_self, "--cold-start-child"}, wall, rss, &out)) return state.SkipWithError("child failed");
        const double at = std::atof(out.c_str());
        best = std::min(best, (at - t0) * 1000);
    }
    Report("exec to first frame (headless)", best, 150, "ms");
}

// An X server for the windowed start: the one of DISPLAY, or an Xvfb of our own (the software
// renderer draws there). Empty when neither is there.
struct XServer {
    pid_t pid = 0;
    std::string display;
    XServer() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            display = d;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1080x1920x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid = 0;
            close(fds[0]);
            return;
        }
        std::string number; // written once the server accepts clients
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    ~XServer() {
        if (pid == 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

// Exec to the first frame presented in a window under an X server, drawn by the software renderer
// (Xvfb's GL is a software rasteriser too, whose loading alone would be most of the figure).
void ColdStartWindow(benchmark::State& state) {
    XServer x;
    if (x.display.empty()) return state.SkipWithError("no X server (install xvfb)");
    setenv("DISPLAY", x.display.c_str(), 1);
    double best = 1e9;
    for (auto _ : state) {
        double wall = 0, rss = 0;
        std::string out;
        const double t0 = Monotonic();
        if (!RunChild({g_self, "--cold-start-child", "--window"}, wall, rss, &out))
            return state.SkipWithError("child failed");
        const double at = std::atof(out.c_str());
        best = std::min(best, (at - t0) * 1000);
    }
    Report("exec to first frame (window, Xvfb)", best, 150, "ms");
}

int ColdStartChild(bool window) {
    const auto data = DataFolder("cold");
    auto e = StartEngine(data, !window, window);
    if (!e) return 1;
    e->Step(1.f / 60);
    std::printf("%.6f\n", Monotonic());
    std::fflush(stdout);
    std::filesystem::remove_all(data);
    std::_Exit(0); // the first frame is what is measured, not the way out
}

// The headless demo of `make run` at 1080x1920: run time and peak memory of the whole process.
void Demo(benchmark::State& state) {
    double wall = 0, rss = 0;
    for (auto _ : state) {
        const auto data = DataFolder("demo");
        const auto out = DataFolder("demo-shots");
        const std::string tool = std::string(BV_BIN_DIR) + "/brightvale-autoplay";
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const bool ok = RunChild({tool, "--script", BV_DEMO_SCRIPT, "--size", "1080x1920", "--out", out.string(),
                                  "--data", data.string(), "--log", (out / "log.txt").string()},
                                 wall, rss);
        std::filesystem::remove_all(data);
        std::filesystem::remove_all(out);
        if (!ok) return state.SkipWithError("the demo failed");
        state.SetIterationTime(wall);
    }
    Report("demo peak RSS", rss, 150, "MiB");
    Report("demo run time", wall, 60, "s");
}

// First, while this process is small: a child's peak memory starts from its parent's.
BENCHMARK(Demo)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(Couples)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(Interstitial)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(Profile)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(CityPanel)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(DressUp)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(EyeCloseUp)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(Toggle)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(IdleCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(StartToCouples)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ColdStartProcess)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ColdStartWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void PrintTable() {
    std::printf("\n%-36s %10s %10s %7s  %s\n", "figure", "value", "target", "ratio", "");
    for (const Figure& f : Table()) {
        const double ratio = f.target > 0 ? f.value / f.target : 0;
        std::printf("%-36s %10.2f %10.2f %7.2f  %s %s\n", f.name.c_str(), f.value, f.target, ratio, f.unit.c_str(),
                    ratio <= 1 ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char** argv) {
    g_self = std::filesystem::absolute(argv[0]).string();
    if (argc > 1 && std::strcmp(argv[1], "--cold-start-child") == 0)
        return ColdStartChild(argc > 2 && std::strcmp(argv[2], "--window") == 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    std::fflush(stdout);
    TheGameSlot().reset();
    return 0;
}
