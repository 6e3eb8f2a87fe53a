#include "automation/Arguments.h"
#include "automation/WordObjects.h"
#include "WordModel.h"

#include <array>

namespace {

using TType = Variant::TType;

constexpr std::array<TParameter, 1> EndKeyParameters = {{{"Unit", TType::Integer, true}}};
constexpr std::array<TParameter, 5> InsertFileParameters = {{
    {"FileName", TType::Text, true},
    {"Range", TType::Text},
    {"ConfirmConversions", TType::Boolean},
    {"Link", TType::Boolean},
    {"Attachment", TType::Boolean},
}};
constexpr std::array<TParameter, 1> InsertBreakParameters = {{{"Type", TType::Integer, true}}};

void ExpectValue(const String& member, const char* argument, const Variant& value, int wanted) {
    if (value.AsInteger() != wanted)
        throw EOleError(member + ": only " + argument + " " + std::to_string(wanted) + " is supported, not " +
                        std::to_string(value.AsInteger()));
}

}  // namespace

// InsertFile: conversions are never confirmed (there is nobody to ask), and
// a linked insertion is embedded, because the DOC export cannot write a
// linked section back as a link; the content is the same either way.
Variant TSelection::Call(const String& member, TInvokeKind kind, std::vector<TArgument>& args) {
    if (SameName(member, "EndKey")) {
        ExpectValue(member, "Unit", BindArguments(member, kind, args, EndKeyParameters)[0], wdStory);
        document->GoToEnd();
    } else if (SameName(member, "InsertFile")) {
        const std::vector<Variant> bound = BindArguments(member, kind, args, InsertFileParameters);
        if (!bound[1].IsEmpty() && !bound[1].AsText().empty())
            throw EOleError(member + ": inserting a Range (bookmark) of a file is not supported");
        document->InsertFile(bound[0].AsText());
    } else if (SameName(member, "InsertBreak")) {
        ExpectValue(member, "Type", BindArguments(member, kind, args, InsertBreakParameters)[0], wdSectionBreakNextPage);
        document->InsertNextPageBreak();
    } else {
        UnknownName(member);
    }
    return Variant();
}
