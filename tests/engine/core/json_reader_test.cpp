// The one JSON reader: places through objects and arrays, both policies, typed reads, and errors of
// the JSON library coming out as a LoadError that names the file and the place.
#include "engine/core/JsonReader.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

using namespace engine;

// Each walk opens scopes on the reader and makes an error inside them. The error must keep its
// place after the walk has returned and its scopes have closed.
TEST(JsonReader, PlacesFollowKeysIndicesAndLabels) {
    struct Case {
        const char* name;
        std::function<LoadError(JsonReader&)> walk; // the error made inside the scopes
        const char* place;
        const char* pointer;
    };
    const Case cases[] = {
        {"the document", [](JsonReader& r) { return r.Error("bad"); }, "/", ""},
        {"object member, array element, member",
         [](JsonReader& r) {
             // The returned scopes need named locals: each step lasts as long as its variable, and
             // an unnamed temporary would end before the next line.
             auto a = r.Key("objects");
             auto b = r.Index(3);
             auto c = r.Key("sprite");
             return r.Error("bad");
         },
         "/objects/3/sprite", "/objects/3/sprite"},
        {"keys with '/' and '~' are escaped",
         [](JsonReader& r) {
             // JSON Pointer escapes '~' as ~0 and '/' as ~1, so a slash within a key can't be
             // mistaken for a step.
             auto a = r.Key("a/b~c");
             return r.Error("bad");
         },
         "/a~1b~0c", "/a~1b~0c"},
        {"a label names the place, the path below it follows",
         [](JsonReader& r) {
             auto a = r.Key("groups");
             auto b = r.Index(0);
             // The label replaces the path above it in Place, while Pointer keeps every step:
             // /groups/0/icon.
             auto named = r.Label("group 'Tops'");
             auto c = r.Key("icon");
             return r.Error("bad");
         },
         "group 'Tops': icon", "/groups/0/icon"},
        {"the empty label: the path under the document alone",
         [](JsonReader& r) {
             // An empty label adds no text of its own, but it still restarts the path, so the
             // place loses its leading slash.
             auto document = r.Label("");
             auto a = r.Key("lists");
             auto b = r.Index(2);
             return r.Error("bad");
         },
         "lists/2", "/lists/2"},
        {"the deepest label wins",
         [](JsonReader& r) {
             auto outer = r.Label("group 'Tops'");
             auto a = r.Key("items");
             auto b = r.Index(1);
             // Nothing is opened below this label, so the place is the label alone. The pointer
             // ignores both labels.
             auto inner = r.Label("Tops/Shirt");
             return r.Error("bad");
         },
         "Tops/Shirt", "/items/1"},
        {"scopes end in order",
         [](JsonReader& r) {
             {
                 // Both scopes close with this block, so neither step may show up in the path of
                 // the key opened after it.
                 auto a = r.Key("first");
                 auto b = r.Index(7);
             }
             auto c = r.Key("second");
             return r.Error("bad");
         },
         "/second", "/second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JsonReader r("doc.json");
        const LoadError e = c.walk(r);
        EXPECT_EQ(e.Place(), c.place);
        EXPECT_EQ(e.Pointer(), c.pointer);
        // The message joins file, place and reason with ": ", in that order.
        EXPECT_EQ(std::string(e.what()), std::string("doc.json: ") + c.place + ": bad");
        EXPECT_EQ(r.Place(), "/") << "every scope ended";
    }
}

TEST(JsonReader, StopAtFirstThrowsTheProblemNamingFileAndPlace) {
    JsonReader r("templates/couples/Couples.json");
    auto a = r.Key("children");
    auto b = r.Index(3);
    auto c = r.Key("components");
    auto d = r.Index(0);
    auto e = r.Key("sprite");
    try {
        std::string out;
        // The default policy throws from inside Read, so reaching the next line means the type
        // mismatch was accepted.
        r.Read(Json(5), out);
        FAIL() << "no problem";
    } catch (const LoadError& error) {
        EXPECT_STREQ(
            error.what(),
            "templates/couples/Couples.json: /children/3/components/0/sprite: expected a text, found a number");
        EXPECT_EQ(error.File(), "templates/couples/Couples.json");
        EXPECT_EQ(error.Place(), "/children/3/components/0/sprite");
        EXPECT_EQ(error.Pointer(), "/children/3/components/0/sprite");
        EXPECT_EQ(error.Reason(), "expected a text, found a number");
    }
    EXPECT_TRUE(r.Problems().empty()) << "thrown, not kept";
}

TEST(JsonReader, CollectAllKeepsEveryProblemInReadingOrderAndGoesOn) {
    // Both readers append to this one list, so problems from different files stand in the order
    // they were met.
    std::vector<LoadError> problems;
    JsonReader list("catalogue/boy_1.json", JsonReader::Policy::CollectAll, &problems);
    JsonReader other("catalogue/girl.json", JsonReader::Policy::CollectAll, &problems);
    auto document = list.Label("");
    bool flag = true;
    {
        auto at = list.Key("icon");
        // Problem returns false when it collects, which lets reading code return its result
        // directly as a failure.
        EXPECT_FALSE(list.Problem("missing sprite 'kit/x'"));
    }
    EXPECT_FALSE(other.Read(Json("yes"), flag));
    EXPECT_TRUE(flag) << "a failed read leaves the value";
    {
        // This label is deeper than the empty one opened above, so it is the one that heads the
        // place.
        auto group = list.Label("group 'Tops_boy_1'");
        auto at = list.Key("itemBg");
        list.Problem("missing sprite 'kit/y'");
    }
    // Report keeps a finished error as it is: the file and place of dolls/boy.json are not
    // replaced by this reader's own.
    list.Report(LoadError("dolls/boy.json", "/components/0", "unknown component type 'X'"));
    list.Warn("read past");

    std::vector<std::string> texts;
    for (const auto& p : problems) texts.emplace_back(p.what());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "catalogue/boy_1.json: icon: missing sprite 'kit/x'",
                         "catalogue/girl.json: /: expected true or false, found a string",
                         "catalogue/boy_1.json: group 'Tops_boy_1': itemBg: missing sprite 'kit/y'",
                         "dolls/boy.json: /components/0: unknown component type 'X'",
                     }));
    // The label has no part in the pointer, which holds just the key opened under it.
    EXPECT_EQ(problems[2].Pointer(), "/itemBg");
    ASSERT_EQ(list.Warnings().size(), 1u) << "warnings are kept apart";
    EXPECT_STREQ(list.Warnings()[0].what(), "catalogue/boy_1.json: read past");
    // Fail ends the reading whatever the policy; Guard keeps it as one more problem.
    EXPECT_FALSE(list.Guard([&] { list.Fail("cannot go on"); }));
    EXPECT_EQ(problems.size(), 5u);
}

TEST(JsonReader, TypedReadsCheckKindAndRange) {
    // Selects which read the switch below calls. Int64Whole stands for ReadInteger over the full
    // 64-bit range, with whole-valued fractions allowed.
    enum class As { Bool, Text, Int32, Int64Whole, Float, Double };
    struct Case {
        const char* json;
        As as;
        const char* problem; // null: read
    };
    // The limits are tested from both sides: 2147483647 is the largest 32-bit integer, and
    // 2147483648 is one too many. 9223372036854775808 is likewise one above the 64-bit maximum.
    // 2.0 is refused as Int32 but read as Int64Whole, and 1e300 fits a double but not a float.
    const Case cases[] = {
        {"true", As::Bool, nullptr},
        {"1", As::Bool, "expected true or false, found a number"},
        {"\"a\"", As::Text, nullptr},
        {"null", As::Text, "expected a text, found null"},
        {"[]", As::Text, "expected a text, found an array"},
        {"2147483647", As::Int32, nullptr},
        {"-2147483648", As::Int32, nullptr},
        {"2147483648", As::Int32, "number out of the 32-bit range"},
        {"-3000000000", As::Int32, "number out of the 32-bit range"},
        {"18446744073709551615", As::Int32, "number out of the 32-bit range"},
        {"2.0", As::Int32, "expected a whole number, found a fractional number"},
        {"{}", As::Int32, "expected a whole number, found an object"},
        {"2.0", As::Int64Whole, nullptr},
        {"2.5", As::Int64Whole, "expected a whole number, found a fractional number"},
        {"1e19", As::Int64Whole, "number out of the range"},
        {"9223372036854775808", As::Int64Whole, "number out of the range"},
        {"1.5", As::Float, nullptr},
        {"1e300", As::Float, "number out of the 32-bit float range"},
        {"-1e300", As::Float, "number out of the 32-bit float range"},
        {"\"1\"", As::Float, "expected a number, found a string"},
        {"1e300", As::Double, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // CollectAll turns a refusal into a false result and a stored problem, so refused and
        // accepted rows can share the same checks.
        JsonReader r("t.json", JsonReader::Policy::CollectAll);
        const Json j = Json::parse(c.json);
        bool b = false;
        std::string s;
        int32_t i = 0;
        int64_t l = 0;
        float f = 0;
        double d = 0;
        bool read = false;
        switch (c.as) {
        case As::Bool:
            read = r.Read(j, b);
            break;
        case As::Text:
            read = r.Read(j, s);
            break;
        case As::Int32:
            read = r.Read(j, i);
            break;
        case As::Int64Whole:
            // The final true is what lets 2.0 pass as the integer 2; 2.5 is still refused.
            read = r.ReadInteger(j, l, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), true);
            break;
        case As::Float:
            read = r.Read(j, f);
            break;
        case As::Double:
            read = r.Read(j, d);
            break;
        }
        EXPECT_EQ(read, c.problem == nullptr);
        if (c.problem) {
            ASSERT_EQ(r.Problems().size(), 1u);
            // A substring is enough, so the reason may carry more detail than the table gives.
            EXPECT_NE(r.Problems()[0].Reason().find(c.problem), std::string::npos) << r.Problems()[0].what();
        } else {
            EXPECT_TRUE(r.Problems().empty());
        }
    }
}

// What the JSON library refuses, however the reading code reached it, is a LoadError at the place
// where it was refused, under either policy.
TEST(JsonReader, ErrorsOfTheLibraryBecomeLoadErrorsAtTheirPlace) {
    // Made to be misread: the name is a number, children has two elements, and there is no
    // "scenes" key.
    const Json doc = Json::parse(R"({"objects": [{"name": 5, "children": [1, 2]}]})");
    struct Case {
        const char* name;
        std::function<void(JsonReader&)> read;
        const char* place;
        const char* reason;
    };
    // These reads go straight to the JSON library; the scopes serve only to tell the reader where
    // it is.
    const Case cases[] = {
        {"type error",
         [&](JsonReader& r) {
             auto a = r.Key("objects");
             auto b = r.Index(0);
             auto c = r.Key("name");
             (void)doc["objects"][0]["name"].get<std::string>();
         },
         "/objects/0/name", "can't be read: type must be string, but is number"},
        {"element out of range",
         [&](JsonReader& r) {
             auto a = r.Key("objects");
             auto b = r.Index(0);
             auto c = r.Key("children");
             // The index scope is opened before the access, so the failing element 7 appears in
             // the place although children ends at index 1.
             auto d = r.Index(7);
             (void)doc["objects"][0]["children"].at(7);
         },
         "/objects/0/children/7", "can't be read: array index 7 is out of range"},
        {"missing key",
         [&](JsonReader& r) {
             // The lookup is made on the document itself, yet the place is /objects: it follows
             // the open scopes, not the value that was asked.
             auto a = r.Key("objects");
             (void)doc.at("scenes");
         },
         "/objects", "key 'scenes' not found"},
        {"key of an array element",
         [&](JsonReader& r) {
             auto a = r.Key("objects");
             auto b = r.Index(0);
             auto c = r.Key("children");
             (void)doc["objects"][0]["children"].begin().key();
         },
         "/objects/0/children", "cannot use key() for non-object iterators"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JsonReader stop("scenes/S.json");
        try {
            // Unwinding closes the scopes of c.read before Guard can handle the exception, yet the
            // error must still name the place inside them, such as /objects/0/name. Under the
            // default policy Guard then throws it on as a LoadError.
            stop.Guard([&] { c.read(stop); });
            ADD_FAILURE() << "nothing thrown";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "scenes/S.json");
            EXPECT_EQ(e.Place(), c.place);
            EXPECT_NE(e.Reason().find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(stop.Place(), "/") << "the place is back where Guard began";

        JsonReader collect("scenes/S.json", JsonReader::Policy::CollectAll);
        // Opened outside Guard, so it must lead the reported place, as in /outer/objects/0/name,
        // and must still be open afterwards.
        auto outer = collect.Key("outer");
        EXPECT_FALSE(collect.Guard([&] { c.read(collect); }));
        ASSERT_EQ(collect.Problems().size(), 1u);
        EXPECT_EQ(collect.Problems()[0].Place(), "/outer" + std::string(c.place));
        EXPECT_EQ(collect.Place(), "/outer") << "reading goes on where Guard began";
    }
}

TEST(ParseJson, SyntaxErrorsAndNumbersTooLargeNameLineAndColumn) {
    struct Case {
        const char* text;
        const char* place;
        const char* reason;
    };
    // Columns count from 1 and restart on each line. In "[1, 2] x" the stray x is character 8. A
    // number that is too large is placed at its last character: in "  [1e999]" the digits end at
    // column 8, and "-1e400" ends at column 6.
    const Case cases[] = {
        {"", "line 1, column 1", "not valid JSON (syntax error while parsing value"},
        {"{\n  \"a\": 1,\n}", "line 3, column 1", "not valid JSON (syntax error"},
        {"[1, 2] x", "line 1, column 8", "not valid JSON"},
        {"{\"a\":\n  [1e999]}", "line 2, column 8", "not valid JSON (number overflow parsing '1e999')"},
        {"-1e400", "line 1, column 6", "not valid JSON (number overflow parsing '-1e400')"},
        {"\"\xff\"", "line 1, column 2", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)ParseJson(c.text, "settings.json");
            ADD_FAILURE() << "parsed";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "settings.json");
            EXPECT_EQ(e.Place(), c.place);
            // rfind with position 0 tests for a prefix. Several reasons in the table stop early
            // because the library's own wording follows.
            EXPECT_EQ(e.Reason().rfind(c.reason, 0), 0u) << e.what();
            // The text never became a document, so there is no path to point to; line and column
            // take its place.
            EXPECT_TRUE(e.Pointer().empty());
        }
    }
    // 1e308 still fits a double, whose maximum is about 1.8e308, so a large exponent alone is not
    // refused.
    EXPECT_EQ(ParseJson("{\"a\": [1e308]}", "f.json")["a"][0].get<double>(), 1e308);
}
