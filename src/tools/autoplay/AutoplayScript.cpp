/*
 * Turns script text into a list of steps, one line at a time: the first word picks the step and
 * the rest goes to small parsers that accept a text only as a whole. The first bad line puts its
 * number and text into result.error and ends the parsing. Steps from earlier lines stay in the
 * result, so the error has to be checked before they are played. Object names are taken as written
 * and looked up only when the script runs.
 */
#include "tools/autoplay/AutoplayScript.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace autoplay {

namespace {

std::string Trim(const std::string& s) {
    // '\r' is in the set so that scripts with Windows line endings read the same.
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool ParsePoint(const std::string& s, engine::Vec2& out) {
    float x = 0, y = 0;
    char tail = 0;
    // The extra %c catches leftovers: "10,20" fills two fields and passes, "10,20x" fills three
    // and is refused. The finite test is needed because %f also reads "inf" and "nan".
    if (std::sscanf(s.c_str(), "%f,%f%c", &x, &y, &tail) != 2 || !std::isfinite(x) || !std::isfinite(y)) return false;
    out = {x, y};
    return true;
}

bool ParseSeconds(const std::string& s, float& out) {
    // At least two characters, so a lone "s" is not a time.
    if (s.size() < 2 || s.back() != 's') return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // "inf" or a number past float's range would be a wait without end.
    return end == s.c_str() + s.size() - 1 && std::isfinite(out) && out >= 0;
}

// Accepts digits directly followed by the final 'f': "30f" gives 30, while "2.5f" stops at the dot
// and is refused. As in ParseSeconds, `out` may have been written even when the result is false.
bool ParseFrames(const std::string& s, int& out) {
    if (s.size() < 2 || s.back() != 'f') return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // Checked as long, before the cast could change the value.
    if (v < 0 || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return end == s.c_str() + s.size() - 1;
}

// Names match exactly, including case. None stands for no match, and ParseScript reports it as an
// unknown key.
engine::KeyCode ParseKey(const std::string& s) {
    static const std::pair<const char*, engine::KeyCode> kKeys[] = {
        {"Escape", engine::KeyCode::Escape}, {"Back", engine::KeyCode::Back}, {"Enter", engine::KeyCode::Enter},
        {"Space", engine::KeyCode::Space},   {"Left", engine::KeyCode::Left}, {"Right", engine::KeyCode::Right},
        {"Up", engine::KeyCode::Up},         {"Down", engine::KeyCode::Down}, {"B", engine::KeyCode::B},
    };
    for (auto& [name, key] : kKeys)
        if (s == name) return key;
    return engine::KeyCode::None;
}

} // namespace

ParseResult ParseScript(const std::string& text) {
    ParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Reads `raw` and `lineNo` by reference, so it reports the line being parsed at the time of
    // the call.
    auto fail = [&](const std::string& why) {
        result.error = std::to_string(lineNo) + ": " + why + " (\"" + Trim(raw) + "\")";
    };
    while (std::getline(in, raw)) {
        // Blank and comment lines count as well, which keeps the numbers equal to those in an
        // editor.
        ++lineNo;
        const std::string line = Trim(raw);
        // '#' starts a comment only at the beginning of a line; further on it belongs to the step,
        // for instance to an object name.
        if (line.empty() || line[0] == '#') continue;
        // Only a space ends the first word. With none, substr takes the whole line as the verb and
        // `rest` is empty.
        const size_t sp = line.find(' ');
        const std::string verb = line.substr(0, sp);
        const std::string rest = sp == std::string::npos ? std::string() : Trim(line.substr(sp + 1));
        Step s;
        s.line = lineNo;
        s.text = line;
        if (verb == "wait") {
            // The last letter decides: a text ending in 'f' fails the seconds parser and goes on
            // to the frames parser.
            if (ParseSeconds(rest, s.seconds))
                s.kind = Step::Kind::WaitSeconds;
            else if (ParseFrames(rest, s.frames))
                s.kind = Step::Kind::WaitFrames;
            else {
                fail("wait takes a time like 2.5s or 30f");
                return result;
            }
        } else if (verb == "tap") {
            if (rest.empty()) {
                fail("tap takes an object name or X,Y");
                return result;
            }
            // A point is tried first: "120,300" is a place on screen, and whatever doesn't read as
            // a point is an object name.
            if (ParsePoint(rest, s.from))
                s.kind = Step::Kind::TapPoint;
            else {
                s.kind = Step::Kind::TapName;
                s.name = rest;
            }
        } else if (verb == "tap-if") {
            if (rest.empty()) {
                fail("tap-if takes an object name");
                return result;
            }
            s.kind = Step::Kind::TapNameIfActive;
            s.name = rest;
        } else if (verb == "drag") {
            // "drag X,Y -> X,Y 0.3s" between screen points, or "drag NAME by DX,DY 0.3s" from an object's
            // centre, for lists whose place on screen depends on the screen size.
            const size_t arrow = rest.find("->");
            // The last " by " splits, so names may contain one: "Sort by Name by 0,-200 0.3s"
            // drags "Sort by Name" by 0,-200.
            const size_t by = rest.rfind(" by ");
            std::string to, dur;
            bool ok = false;
            if (arrow != std::string::npos) {
                std::istringstream tail(Trim(rest.substr(arrow + 2)));
                // Words are split at spaces, so the point must be written without any; a missing
                // time leaves `dur` empty, which ParseSeconds refuses.
                tail >> to >> dur;
                ok = ParsePoint(Trim(rest.substr(0, arrow)), s.from) && ParsePoint(to, s.to) &&
                     ParseSeconds(dur, s.seconds);
                s.kind = Step::Kind::Drag;
            } else if (by != std::string::npos) {
                std::istringstream tail(Trim(rest.substr(by + 4)));
                tail >> to >> dur;
                s.name = Trim(rest.substr(0, by));
                ok = !s.name.empty() && ParsePoint(to, s.to) && ParseSeconds(dur, s.seconds);
                s.kind = Step::Kind::DragName;
            }
            // `ok` is still false when neither "->" nor " by " was found, so that case ends here
            // too.
            if (!ok) {
                fail("drag takes X,Y -> X,Y 0.3s or NAME by DX,DY 0.3s");
                return result;
            }
        } else if (verb == "hold") {
            // The last space splits name from time, so "Big Button 0.8s" holds "Big Button". A
            // time alone has no space and is refused.
            const size_t last = rest.rfind(' ');
            if (last == std::string::npos || !ParseSeconds(rest.substr(last + 1), s.seconds)) {
                fail("hold takes NAME 0.8s");
                return result;
            }
            s.kind = Step::Kind::Hold;
            s.name = Trim(rest.substr(0, last));
        } else if (verb == "key") {
            s.kind = Step::Kind::Key;
            s.key = ParseKey(rest);
            if (s.key == engine::KeyCode::None) {
                fail("unknown key");
                return result;
            }
        } else if (verb == "shot") {
            // The label becomes a file name in the output folder, so a slash or ".." that could
            // lead elsewhere is refused.
            if (rest.empty() || rest.find('/') != std::string::npos || rest.find("..") != std::string::npos) {
                fail("shot takes a plain label");
                return result;
            }
            s.kind = Step::Kind::Shot;
            s.name = rest;
        } else if (verb == "expect-active" || verb == "expect-inactive") {
            if (rest.empty()) {
                fail(verb + " takes an object name");
                return result;
            }
            s.kind = verb == "expect-active" ? Step::Kind::ExpectActive : Step::Kind::ExpectInactive;
            s.name = rest;
        } else if (verb == "fresh-install") {
            std::istringstream words(rest);
            std::string word;
            bool ok = true;
            // The words may come in either order, each once. A repeated word, or "device" with no
            // ID after it, ends in the last branch and fails the step.
            while (ok && words >> word) {
                if (word == "release" && !s.releaseBuild)
                    s.releaseBuild = true;
                else if (word == "device" && s.deviceId.empty() && (words >> s.deviceId))
                    ok = s.deviceId.find_first_not_of("0123456789abcdefABCDEF-") == std::string::npos;
                else
                    ok = false;
            }
            if (!ok) {
                fail("fresh-install takes nothing, or release and device ID");
                return result;
            }
            s.kind = Step::Kind::FreshInstall;
        } else if (verb == "pass-gate") {
            if (!rest.empty()) {
                fail("pass-gate takes nothing");
                return result;
            }
            s.kind = Step::Kind::PassGate;
        } else {
            fail("unknown step '" + verb + "'");
            return result;
        }
        // Reached only by a line that passed its checks, since the failing branches return.
        result.steps.push_back(s);
    }
    return result;
}

} // namespace autoplay
