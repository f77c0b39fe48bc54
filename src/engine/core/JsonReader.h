#pragma once
// The one reader of the JSON documents we load (scenes and templates, the item catalogue, the
// application configuration). It keeps the JSON pointer of the value being read, so that every
// problem names the file and the place in it, and by its policy either stops at the first problem
// (throws it) or collects them all and goes on. Errors of the JSON library itself, met while
// reading, come out as the same LoadError at the place they happened.
//
//   JsonReader r("AppConfig/x");
//   {
//       auto at = r.Key("Rating"); // the pointer is "/Rating" until `at` ends
//       r.Read(doc["Rating"], rating); // "AppConfig/x: /Rating: expected a number, found a string"
//   }
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Json = nlohmann::json;

// A content error, read as "FILE: PLACE: REASON" ("FILE: REASON" when it is about the whole file).
// The place is a JSON pointer ("/" for the document itself), "line L, column C" for a syntax error,
// or, from a reader that names its objects, the object and the path under it ("group 'Tops': icon").
class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, std::string place, std::string reason);
    // With a named place: `pointer` is the JSON pointer the place stands for.
    LoadError(std::string file, std::string place, std::string reason, std::string pointer);

    [[nodiscard]] const std::string& File() const { return _file; }
    [[nodiscard]] const std::string& Place() const { return _place; }
    [[nodiscard]] const std::string& Reason() const { return _reason; }
    // The JSON pointer of the place; empty for a syntax error or the whole file.
    [[nodiscard]] const std::string& Pointer() const { return _pointer; }

private:
    std::string _file;
    std::string _place;
    std::string _reason;
    std::string _pointer;
};

// A place kept for a problem found later (a reference that resolves once the whole document is read).
struct JsonPlace {
    std::string file;
    std::string place;
    std::string pointer;
    [[nodiscard]] LoadError Error(std::string reason) const { return {file, place, std::move(reason), pointer}; }
    // "FILE: PLACE"
    [[nodiscard]] std::string Text() const { return place.empty() ? file : file + ": " + place; }
};

// Parses a whole text. A syntax error or a number beyond the reader's range ("1e999") throws a
// LoadError at "line L, column C" whose reason begins "not valid JSON".
[[nodiscard]] Json ParseJson(std::string_view text, const std::string& file);

class JsonReader {
public:
    enum class Policy {
        StopAtFirst, // a problem is thrown as a LoadError
        CollectAll,  // a problem is kept and reading goes on
    };

    // Collected problems go to `problems` when given (several readers, one list in reading order),
    // else to the reader's own list.
    explicit JsonReader(std::string file, Policy policy = Policy::StopAtFirst,
                        std::vector<LoadError>* problems = nullptr);
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // The reader stands on a member or an element while a scope lives. A scope left by an
    // exception keeps the place, so that Guard can say where the exception came from.
    class [[nodiscard]] Scope {
    public:
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

    private:
        friend class JsonReader;
        Scope(JsonReader& reader, size_t pointerLength, size_t labels);
        JsonReader& _reader;
        size_t _pointerLength;
        size_t _labels;
        int _uncaught;
    };
    Scope Key(std::string_view key);
    Scope Index(size_t index);
    // Names the current place for messages: below it, places read "LABEL: relative/path" (an empty
    // label: the relative path alone). The pointer stays as it is.
    Scope Label(std::string label);

    [[nodiscard]] const std::string& File() const { return _file; }
    [[nodiscard]] Policy GetPolicy() const { return _policy; }
    // The JSON pointer of the value being read, "" for the document.
    [[nodiscard]] const std::string& Pointer() const { return _pointer; }
    // The place as messages name it.
    [[nodiscard]] std::string Place() const;
    [[nodiscard]] JsonPlace Here() const { return {_file, Place(), _pointer}; }

    // An error at the current place.
    [[nodiscard]] LoadError Error(std::string_view reason) const;
    // Reading can't go on here: throws, whatever the policy (Guard keeps it under CollectAll).
    [[noreturn]] void Fail(std::string_view reason) const;
    // A problem at the current place: thrown or kept by the policy. Returns false, for `return r.Problem(...)`.
    bool Problem(std::string_view reason);
    // A problem met elsewhere (a document read by another reader): thrown or kept by the policy.
    void Report(const LoadError& error);
    // Kept whatever the policy; for what is read past (an unknown field that is ignored).
    void Warn(std::string_view reason);

    // Runs `read`. A LoadError, or an error of the JSON library, that leaves it is a problem at the
    // place it was met: thrown or kept by the policy. True when `read` ended normally.
    bool Guard(const std::function<void()>& read);

    [[nodiscard]] const std::vector<LoadError>& Problems() const { return *_problems; }
    [[nodiscard]] const std::vector<LoadError>& Warnings() const { return _warnings; }

    // Typed reads: true with `out` set; else a problem at the current place ("expected a text,
    // found a number") and false, `out` untouched.
    bool Read(const Json& j, bool& out);
    bool Read(const Json& j, std::string& out);
    bool Read(const Json& j, double& out);
    bool Read(const Json& j, float& out); // within the 32-bit float range
    // A whole number in [min, max]; `fractionalForm` also takes a whole number written as 2.0.
    bool ReadInteger(const Json& j, int64_t& out, int64_t min, int64_t max, bool fractionalForm = false);
    bool Read(const Json& j, int32_t& out);

    // "null", "a boolean", "a number", "a fractional number", "a string", "an array", "an object".
    [[nodiscard]] static const char* Kind(const Json& j);
    // Pointer token of a key: "~" and "/" escaped as "~0" and "~1".
    [[nodiscard]] static std::string Escape(std::string_view key);

private:
    struct NamedPlace {
        std::string text;
        size_t pointerLength;
    };
    void Restore(size_t pointerLength, size_t labels);

    std::string _file;
    Policy _policy;
    std::vector<LoadError> _own;
    std::vector<LoadError>* _problems;
    std::vector<LoadError> _warnings;
    std::string _pointer;
    std::vector<NamedPlace> _labels;
};

} // namespace engine
