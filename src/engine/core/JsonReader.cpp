/*
 * Parses JSON text and reads typed values from it, tying each problem to a file and a place. Key,
 * Index and Label extend the current place and return a Scope that cuts it back when it ends, so
 * scopes must end in the reverse order of their making. The typed reads send a mismatch through
 * Problem to Report, where the policy decides between throwing and collecting. Guard is the point
 * where reading can resume: it turns a library exception into a LoadError and puts the place back
 * to where it stood before the call.
 */
#include "engine/core/JsonReader.h"

#include <cmath>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

std::string Text(const std::string& file, const std::string& place, const std::string& reason) {
    return place.empty() ? file + ": " + reason : file + ": " + place + ": " + reason;
}

// "[json.exception.type_error.302] type must be string, but is number" -> "type must be string, but is
// number"; a syntax error also drops its "parse error at line 2, column 5: ", which the place says.
std::string LibraryReason(const Json::exception& e) {
    std::string what = e.what();
    if (what.rfind("[json.exception.", 0) == 0)
        if (auto end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
    if (what.rfind("parse error", 0) == 0)
        if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    return what;
}

std::string LineAndColumn(std::string_view text, size_t byte) {
    // The library counts the offending character as read.
    if (byte > 0) --byte;
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Only the place of the first error: the library's own parser reports a number it cannot hold
// ("1e999") with no position, this pass gives it one.
class ErrorPosition final : public nlohmann::json_sax<Json> {
public:
    size_t byte = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const Json::exception&) override {
        byte = position;
        return false;
    }
};

} // namespace

// The base class is initialised first, so Text still sees the three strings whole before they are
// moved into the members.
LoadError::LoadError(std::string file, std::string place, std::string reason)
    : std::runtime_error(Text(file, place, reason)), _file(std::move(file)), _place(std::move(place)),
      _reason(std::move(reason)) {
    if (!_place.empty() && _place.front() == '/') _pointer = _place == "/" ? std::string() : _place;
}

LoadError::LoadError(std::string file, std::string place, std::string reason, std::string pointer)
    : std::runtime_error(Text(file, place, reason)), _file(std::move(file)), _place(std::move(place)),
      _reason(std::move(reason)), _pointer(std::move(pointer)) {}

Json ParseJson(std::string_view text, const std::string& file) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        size_t byte = 0;
        // Only a parse_error carries a byte position. A number too large to hold raises another
        // exception type, so the text is parsed a second time with ErrorPosition, whose
        // parse_error callback does receive one.
        if (const auto* syntax = dynamic_cast<const Json::parse_error*>(&e)) {
            byte = syntax->byte;
        } else {
            ErrorPosition position;
            (void)Json::sax_parse(text.begin(), text.end(), &position);
            byte = position.byte;
        }
        throw LoadError(file, LineAndColumn(text, byte), "not valid JSON (" + LibraryReason(e) + ")");
    }
}

// --- places -------------------------------------------------------------------------------------

JsonReader::JsonReader(std::string file, Policy policy, std::vector<LoadError>* problems)
    : _file(std::move(file)), _policy(policy), _problems(problems ? problems : &_own) {}

// Remembers how many exceptions were in flight at the start. The destructor compares against that
// count instead of zero, so a scope made during unwinding, in some destructor, still restores its
// place when it ends normally.
JsonReader::Scope::Scope(JsonReader& reader, size_t pointerLength, size_t labels)
    : _reader(reader), _pointerLength(pointerLength), _labels(labels), _uncaught(std::uncaught_exceptions()) {}

JsonReader::Scope::~Scope() {
    // Left by an exception: the place stays for whoever catches it (Guard puts it back).
    if (std::uncaught_exceptions() > _uncaught) return;
    // Reached on a normal end only. Code that catches an exception without Guard still sees the
    // deeper place until an enclosing scope ends.
    _reader.Restore(_pointerLength, _labels);
}

// Only ever shortens: a place that is already at or above the wanted depth is left alone.
void JsonReader::Restore(size_t pointerLength, size_t labels) {
    if (_pointer.size() > pointerLength) _pointer.resize(pointerLength);
    if (_labels.size() > labels) _labels.resize(labels);
}

std::string JsonReader::Escape(std::string_view key) {
    std::string escaped;
    escaped.reserve(key.size());
    // Works on single characters, so the "~" of an escape just written is not escaped again:
    // "a/b~c" becomes "a~1b~0c".
    for (char c : key) {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return escaped;
}

JsonReader::Scope JsonReader::Key(std::string_view key) {
    // The length is taken before the token is added, as it is what the scope cuts back to.
    // Key("items") makes "/items", Index(2) under it makes "/items/2", and the end of that inner
    // scope cuts back to 6 characters.
    const size_t before = _pointer.size();
    _pointer += '/';
    _pointer += Escape(key);
    return Scope(*this, before, _labels.size());
}

JsonReader::Scope JsonReader::Index(size_t index) {
    const size_t before = _pointer.size();
    _pointer += '/';
    _pointer += std::to_string(index);
    return Scope(*this, before, _labels.size());
}

JsonReader::Scope JsonReader::Label(std::string label) {
    const size_t before = _labels.size();
    // Stores how long the pointer is now, so that Place can later tell which part of it lies below
    // the label. The scope then drops the label and whatever was added to the pointer after it.
    _labels.push_back({std::move(label), _pointer.size()});
    return Scope(*this, _pointer.size(), before);
}

std::string JsonReader::Place() const {
    if (_labels.empty()) return _pointer.empty() ? "/" : _pointer;
    // Only the innermost label counts. With the label "group 'Tops'" set at "/groups/0" and the
    // reader at "/groups/0/icon", the rest is "/icon", and the place reads "group 'Tops': icon".
    const NamedPlace& named = _labels.back();
    // The pointer can be shorter than it was when the label was set, and substr throws for a start
    // beyond the end; the minimum gives an empty rest instead.
    std::string below = _pointer.substr(std::min(named.pointerLength, _pointer.size()));
    if (!below.empty()) below.erase(0, 1);
    if (named.text.empty()) return below;
    return below.empty() ? named.text : named.text + ": " + below;
}

// --- problems -----------------------------------------------------------------------------------

LoadError JsonReader::Error(std::string_view reason) const {
    // Without labels the place is the pointer itself, and LoadError derives one from the other. A
    // labelled place no longer shows the pointer, so it is passed along.
    if (_labels.empty()) return LoadError(_file, Place(), std::string(reason));
    return LoadError(_file, Place(), std::string(reason), _pointer);
}

void JsonReader::Fail(std::string_view reason) const { throw Error(reason); }

bool JsonReader::Problem(std::string_view reason) {
    Report(Error(reason));
    return false;
}

void JsonReader::Report(const LoadError& error) {
    // Under StopAtFirst nothing after this line runs, so callers see Problem return false only
    // under CollectAll.
    if (_policy == Policy::StopAtFirst) throw error;
    _problems->push_back(error);
}

void JsonReader::Warn(std::string_view reason) { _warnings.push_back(Error(reason)); }

bool JsonReader::Guard(const std::function<void()>& read) {
    const size_t pointerLength = _pointer.size();
    const size_t labels = _labels.size();
    try {
        // A problem kept under CollectAll does not throw, so a normal end, and the true it gives,
        // does not mean that `read` met no problems. Exceptions of other types pass through, with
        // the place not put back.
        read();
        return true;
    } catch (const LoadError& e) {
        // The error already carries its own place, so the reader can step back first. The plain
        // rethrow passes on the same error object.
        Restore(pointerLength, labels);
        if (_policy == Policy::StopAtFirst) throw;
        _problems->push_back(e);
    } catch (const Json::exception& e) {
        // Still standing where the library refused.
        LoadError error = Error("can't be read: " + LibraryReason(e));
        // Must come after Error was built: a library exception knows nothing of the reader's
        // place, which is lost once it is restored.
        Restore(pointerLength, labels);
        Report(error);
    }
    return false;
}

// --- typed reads --------------------------------------------------------------------------------

const char* JsonReader::Kind(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_float:
        return "a fractional number";
    case Json::value_t::binary:
        return "binary data";
    case Json::value_t::discarded:
        return "nothing";
    // Signed and unsigned integers end up here.
    default:
        return "a number";
    }
}

bool JsonReader::Read(const Json& j, bool& out) {
    if (!j.is_boolean()) return Problem(std::string("expected true or false, found ") + Kind(j));
    out = j.get<bool>();
    return true;
}

bool JsonReader::Read(const Json& j, std::string& out) {
    if (!j.is_string()) return Problem(std::string("expected a text, found ") + Kind(j));
    out = j.get<std::string>();
    return true;
}

bool JsonReader::Read(const Json& j, double& out) {
    if (!j.is_number()) return Problem(std::string("expected a number, found ") + Kind(j));
    out = j.get<double>();
    return true;
}

bool JsonReader::Read(const Json& j, float& out) {
    double v = 0;
    // The double read has already reported a wrong type, so no second problem is added.
    if (!Read(j, v)) return false;
    // Checked before the cast, as 1e39 fits a double but not a float. The negated form also
    // refuses NaN, for which both comparisons are false.
    if (!(v >= -std::numeric_limits<float>::max() && v <= std::numeric_limits<float>::max()))
        return Problem("number out of the 32-bit float range");
    out = static_cast<float>(v);
    return true;
}

bool JsonReader::ReadInteger(const Json& j, int64_t& out, int64_t min, int64_t max, bool fractionalForm) {
    const auto outOfRange = [&] {
        if (min == std::numeric_limits<int32_t>::min() && max == std::numeric_limits<int32_t>::max())
            return Problem("number out of the 32-bit range");
        return Problem("number out of the range " + std::to_string(min) + " to " + std::to_string(max));
    };
    // Must be tested before is_number_integer, which is true for unsigned values as well: one
    // above the int64_t maximum would then be converted to a negative number.
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        if (max < 0 || v > static_cast<uint64_t>(max)) return outOfRange();
        out = static_cast<int64_t>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v < min || v > max) return outOfRange();
        out = v;
        return true;
    }
    if (fractionalForm && j.is_number_float()) {
        const double d = j.get<double>();
        // 2.0 passes and 2.5 does not. An infinity equals its own truncation and is left for the
        // range check below, which has to come before the cast.
        if (std::trunc(d) != d) return Problem("expected a whole number, found a fractional number");
        // 2^63 itself is out of the 64-bit range.
        if (!(d >= static_cast<double>(min) && d <= static_cast<double>(max) && d < 0x1p63)) return outOfRange();
        out = static_cast<int64_t>(d);
        return true;
    }
    return Problem(std::string("expected a whole number, found ") + Kind(j));
}

bool JsonReader::Read(const Json& j, int32_t& out) {
    int64_t v = 0;
    if (!ReadInteger(j, v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())) return false;
    // Loses nothing, since ReadInteger was given the limits of int32_t.
    out = static_cast<int32_t>(v);
    return true;
}

} // namespace engine
