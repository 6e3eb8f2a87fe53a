// Automation through COM against the recording "Word.Application" local
// server: what reaches the server, what comes back, errors, and releases.
#include "Automation.h"
#include "RecordingWordServer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<String>;

String Message(const std::function<void()>& call) {
    try {
        call();
    } catch (const EOleError& error) {
        return error.Message();
    }
    return "no error";
}

TEST(AutomationComTest, CallsReachTheServerWithTheirKindsTypesNamesAndOrder) {
    const RecordingWordServer server;
    {
        const Variant app = CreateOleObject("Word.Application");
        OlePropertySet(app, "Visible", true);
        const Variant documents = OlePropertyGet(app, "Documents");
        OleFunction(documents, "Add");
        const Variant selection = OlePropertyGet(app, "Selection");
        OleFunction(selection, "EndKey", {NamedParm("Unit", 6)});
        OleFunction(selection, "InsertFile",
                    {"C:\\Документы\\отчёт №1.doc", NamedParm("Range", ""), NamedParm("ConfirmConversions", false),
                     NamedParm("Link", true), NamedParm("Attachment", true)});
        OleFunction(selection, "insertbreak", {NamedParm("type", 2)});
        OleFunction(selection, "InsertFile", {documents, Variant(), -7});
        String path = "C:\\out\\all.doc";
        OleFunction(selection, "SaveAs", {ByRef(path), 0, false, ""});
        OlePropertySet(app, "Visible", false);
    }
    EXPECT_EQ(server.Calls(), (Lines{
                                  "put Visible(bool:1)",
                                  "get Documents",
                                  "call Documents.Add()",
                                  "get Selection",
                                  "call Selection.EndKey(Unit=int:6)",
                                  "call Selection.InsertFile(text:C:\\Документы\\отчёт №1.doc, Range=text:, "
                                  "ConfirmConversions=bool:0, Link=bool:1, Attachment=bool:1)",
                                  "call Selection.InsertBreak(Type=int:2)",
                                  "call Selection.InsertFile(object, empty, int:-7)",
                                  "call Selection.SaveAs(&text:C:\\out\\all.doc, int:0, bool:0, text:)",
                                  "put Visible(bool:0)",
                              }))
        << "true is VARIANT_TRUE, 6 a VT_I4, texts BSTRs in UTF-16, named arguments by their ids";
}

TEST(AutomationComTest, ATextByReferenceTakesWhatTheServerLeftInIt) {
    for (const String& saved : {String("C:\\Другая папка\\ВСЁ.DOC"), String()}) {
        SCOPED_TRACE(saved);
        const RecordingWordServer server(saved.empty() ? Lines{} : Lines{"saved=" + saved});
        String path = "C:\\out\\all.doc";
        String copy = path;
        OleFunction(OlePropertyGet(CreateOleObject("Word.Application"), "ActiveDocument"), "SaveAs",
                    {ByRef(path), copy});
        EXPECT_EQ(path, saved.empty() ? copy : saved);
        EXPECT_EQ(copy, "C:\\out\\all.doc") << "a text passed by value stays";
    }
}

TEST(AutomationComTest, ResultsComeBackAsTheirTypes) {
    const RecordingWordServer server;
    const Variant app = CreateOleObject("Word.Application");
    const struct {
        Variant sent;
        Variant::TType type;
    } cases[] = {{true, Variant::TType::Boolean},
                 {false, Variant::TType::Boolean},
                 {-123456, Variant::TType::Integer},
                 {"Все готово ✓", Variant::TType::Text},
                 {"", Variant::TType::Text},
                 {Variant(), Variant::TType::Empty}};
    for (const auto& c : cases) {
        const Variant back = OleFunction(app, "Echo", {c.sent});
        EXPECT_EQ(back.Type(), c.type);
        EXPECT_EQ(back, c.sent);
    }
    const Variant child = OlePropertyGet(app, "ActiveWindow");
    ASSERT_EQ(child.Type(), Variant::TType::Object);
    EXPECT_EQ(OleFunction(OleFunction(app, "Echo", {child}), "Echo", {7}), Variant(7))
        << "an object passed to the server and back is still callable";
}

TEST(AutomationComTest, ErrorsNameTheMemberAndCarryTheServersDescription) {
    const RecordingWordServer server({"fail=call Selection.InsertFile"});
    const Variant app = CreateOleObject("Word.Application");
    const Variant selection = OlePropertyGet(app, "Selection");
    EXPECT_EQ(Message([&] { OleFunction(selection, "InsertFile", {"C:\\а.doc", NamedParm("Link", true)}); }),
              "InsertFile: call Selection.InsertFile(text:C:\\а.doc, Link=bool:1) failed (Recording Word)");
    const String unknownMember = Message([&] { OleFunction(app, "Quit"); });
    EXPECT_EQ(unknownMember.rfind("Quit: ", 0), 0u) << unknownMember;
    EXPECT_NE(unknownMember.find("0x80020006"), String::npos) << unknownMember;
    EXPECT_EQ(Message([&] { OleFunction(selection, "EndKey", {NamedParm("Units", 6)}); }),
              "EndKey: unknown named argument Units");
    EXPECT_EQ(Message([&] { OleFunction(selection, "EndKey", {NamedParm("Unit", 6), 1}); }),
              "EndKey: a positional argument follows a named one");
    OleFunction(selection, "EndKey", {NamedParm("Unit", 6)});
    EXPECT_EQ(server.Calls().back(), "call Selection.EndKey(Unit=int:6)") << "the object stays usable";
}

TEST(AutomationComTest, ClassesThatAreMissingOrCannotStartFailTheCreation) {
    EXPECT_EQ(Message([] { CreateOleObject("Quirebind.NoSuchClass"); }), "Invalid class string: Quirebind.NoSuchClass");
    RecordingWordServer::RegisterMissing();
    const String cannotStart = Message([] { CreateOleObject("Word.Application"); });
    EXPECT_EQ(cannotStart.rfind("Word.Application: ", 0), 0u) << cannotStart;
}

TEST(AutomationComTest, EveryObjectIsReleasedAndTheServerEndsAfterTheLastRelease) {
    const RecordingWordServer server;
    Variant app = CreateOleObject("Word.Application");
    Variant window = OlePropertyGet(app, "ActiveWindow");   // call 0
    Variant document = OlePropertyGet(app, "ActiveDocument");  // call 1
    OlePropertyGet(app, "Selection");                          // call 2, dropped at once
    app.Clear();
    EXPECT_EQ(server.Releases(), (Lines{"2", "app"}));
    EXPECT_FALSE(server.Ended(0ms)) << "the server lives while an object of it is held";
    window.Clear();
    OleFunction(document, "Close");
    document.Clear();
    EXPECT_EQ(server.Releases(), (Lines{"2", "app", "0", "1"}));
    EXPECT_TRUE(server.Ended(10s));
}

}  // namespace
