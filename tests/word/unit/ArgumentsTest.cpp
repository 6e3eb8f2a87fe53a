// How a call's arguments reach a member of the object model: positional
// then named, names without regard to case, each checked for its type,
// and every mismatch an error naming the member and what is wrong.
#include "automation/Arguments.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using TType = Variant::TType;

const TParameter Parameters[] = {
    {"FileName", TType::Text, true},
    {"Count", TType::Integer},
    {"Link", TType::Boolean},
};

TArgument Named(const String& name, Variant value) { return {name, std::move(value)}; }
TArgument At(Variant value) { return {"", std::move(value)}; }

struct TBound {
    std::optional<String> fileName;
    std::optional<int> count;
    std::optional<bool> link;
};

TBound Read(const std::vector<Variant>& bound) {
    TBound read;
    if (!bound[0].IsEmpty()) read.fileName = bound[0].AsText();
    if (!bound[1].IsEmpty()) read.count = bound[1].AsInteger();
    if (!bound[2].IsEmpty()) read.link = bound[2].AsBoolean();
    return read;
}

}  // namespace

TEST(ArgumentsTest, ArgumentsAreBoundToTheirParameters) {
    const struct {
        const char* name;
        TInvokeKind kind;
        std::vector<TArgument> args;
        TBound bound;
    } cases[] = {
        {"positional", TInvokeKind::Method, {At("a.doc"), At(3), At(true)}, {"a.doc", 3, true}},
        {"some positional", TInvokeKind::Method, {At("a.doc")}, {"a.doc", {}, {}}},
        {"named in any order and case", TInvokeKind::Method, {Named("link", false), Named("FILENAME", "b.doc")},
         {"b.doc", {}, false}},
        {"positional, then named", TInvokeKind::MethodOrPropertyGet, {At("c.doc"), Named("Count", 2)}, {"c.doc", 2, {}}},
        {"an empty one as not given", TInvokeKind::Method, {At("d.doc"), At(Variant()), At(false)}, {"d.doc", {}, false}},
    };
    for (const auto& c : cases) {
        const TBound got = Read(BindArguments("InsertFile", c.kind, c.args, Parameters));
        EXPECT_EQ(got.fileName, c.bound.fileName) << c.name;
        EXPECT_EQ(got.count, c.bound.count) << c.name;
        EXPECT_EQ(got.link, c.bound.link) << c.name;
    }
}

TEST(ArgumentsTest, MismatchesNameTheMemberAndTheFault) {
    const struct {
        TInvokeKind kind;
        std::vector<TArgument> args;
        const char* error;
    } cases[] = {
        {TInvokeKind::PropertyGet, {At("a.doc")}, "InsertFile: a method, not a property"},
        {TInvokeKind::PropertyPut, {At("a.doc")}, "InsertFile: a method, not a property"},
        {TInvokeKind::Method, {Named("Count", 1), At("a.doc")}, "InsertFile: a positional argument follows a named one"},
        {TInvokeKind::Method, {At("a.doc"), At(1), At(true), At(2)}, "InsertFile: invalid number of parameters"},
        {TInvokeKind::Method, {At("a.doc"), Named("Range", 1)}, "InsertFile: unknown argument name Range"},
        {TInvokeKind::Method, {At("a.doc"), Named("filename", "b.doc")}, "InsertFile: argument FileName is given twice"},
        {TInvokeKind::Method, {At("a.doc"), At("1")},
         "InsertFile: type mismatch in argument Count: an integer is expected, not a text"},
        {TInvokeKind::Method, {At(true)}, "InsertFile: type mismatch in argument FileName: a text is expected, not a boolean"},
        {TInvokeKind::Method, {}, "InsertFile: argument FileName is not optional"},
        {TInvokeKind::Method, {At(Variant()), At(1)}, "InsertFile: argument FileName is not optional"},
        {TInvokeKind::Method, {Named("Count", 1)}, "InsertFile: argument FileName is not optional"},
    };
    for (const auto& c : cases) {
        try {
            BindArguments("InsertFile", c.kind, c.args, Parameters);
            ADD_FAILURE() << c.error << ": bound";
        } catch (const EOleError& e) {
            EXPECT_EQ(e.Message(), c.error);
        }
    }
}

// A property is read by a get without arguments and set by a put of one
// value of its type.
TEST(ArgumentsTest, PropertiesAreReadWithoutArgumentsAndSetToOneValueOfTheirType) {
    EXPECT_NO_THROW(ExpectGet("Visible", TInvokeKind::PropertyGet, {}));
    EXPECT_NO_THROW(ExpectGet("Visible", TInvokeKind::MethodOrPropertyGet, {}));
    EXPECT_EQ(PutValue("Visible", TInvokeKind::PropertyPut, {At(true)}, TType::Boolean).AsBoolean(), true);
    const struct {
        bool get;
        TInvokeKind kind;
        std::vector<TArgument> args;
        const char* error;
    } cases[] = {
        {true, TInvokeKind::Method, {}, "Visible: the property can only be read"},
        {true, TInvokeKind::PropertyPut, {}, "Visible: the property can only be read"},
        {true, TInvokeKind::PropertyGet, {At(1)}, "Visible: the property takes no arguments"},
        {false, TInvokeKind::Method, {At(true)}, "Visible: a property, not a method"},
        {false, TInvokeKind::PropertyPut, {}, "Visible: a property put takes one value"},
        {false, TInvokeKind::PropertyPut, {At(true), At(false)}, "Visible: a property put takes one value"},
        {false, TInvokeKind::PropertyPut, {Named("Value", true)}, "Visible: a property put takes one value"},
        {false, TInvokeKind::PropertyPut, {At(1)}, "Visible: type mismatch in argument value: a boolean is expected, not an integer"},
    };
    for (const auto& c : cases) {
        try {
            if (c.get)
                ExpectGet("Visible", c.kind, c.args);
            else
                PutValue("Visible", c.kind, c.args, TType::Boolean);
            ADD_FAILURE() << c.error << ": taken";
        } catch (const EOleError& e) {
            EXPECT_EQ(e.Message(), c.error);
        }
    }
}

// Names are ASCII in the object model: letters match in either case, and
// nothing else is folded.
TEST(ArgumentsTest, NamesMatchInEitherCaseOfAsciiLettersOnly) {
    const struct {
        const char* given;
        const char* name;
        bool same;
    } cases[] = {{"insertfile", "InsertFile", true}, {"INSERTFILE", "InsertFile", true}, {"InsertFile", "InsertFile", true},
                 {"InsertFil", "InsertFile", false}, {"InsertFiles", "InsertFile", false}, {"", "InsertFile", false},
                 {"Insert`File", "Insert@File", false}, {"\xC3\xA4", "\xC3\x84", false}};
    for (const auto& c : cases) EXPECT_EQ(SameName(c.given, c.name), c.same) << c.given << " / " << c.name;
}
