// Automation through COM against the recording "Word.Application" local
// server: what reaches the server, what comes back, errors, and releases.
#include "Automation.h"
#include "BusyFilter.h"
#include "RecordingWordServer.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <algorithm>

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

// A filter of the test's own, registered before the objects are made.
class EarlierFilter final : public IMessageFilter {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override { return SERVERCALL_ISHANDLED; }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }
    ULONG references = 1;
};

// The filter registered on this thread now, left registered; nullptr for
// none. The caller gets a reference.
IMessageFilter* CurrentFilter() {
    IMessageFilter* current = nullptr;
    CoRegisterMessageFilter(nullptr, &current);
    IMessageFilter* none = nullptr;
    CoRegisterMessageFilter(current, &none);
    return current;
}

// Wine's COM never asks the caller's filter about a rejected call (a
// server's rejection fails the call at once), so what the filter answers
// is asked of it here, through its interface, as COM asks it on Windows.
TEST(AutomationComTest, ABusyServerIsRetriedForAMinuteWhileObjectsOfItAreHeld) {
    const RecordingWordServer server;
    EarlierFilter earlier;
    ASSERT_EQ(CoRegisterMessageFilter(&earlier, nullptr), S_OK);
    {
        Variant app = CreateOleObject("Word.Application");
        const Variant window = OlePropertyGet(app, "ActiveWindow");
        IMessageFilter* filter = CurrentFilter();
        ASSERT_TRUE(filter != nullptr && filter != &earlier) << "a filter of its own for the run";
        const struct {
            DWORD elapsedMs, rejection;
            bool retried;
        } cases[] = {{0, SERVERCALL_RETRYLATER, true},
                     {0, SERVERCALL_REJECTED, true},
                     {59999, SERVERCALL_REJECTED, true},
                     {60000, SERVERCALL_RETRYLATER, false},
                     {600000, SERVERCALL_REJECTED, false}};
        for (const auto& c : cases) {
            const DWORD answer = filter->RetryRejectedCall(nullptr, c.elapsedMs, c.rejection);
            SCOPED_TRACE(c.elapsedMs);
            if (c.retried) {
                EXPECT_GE(answer, 100u) << "a wait before the retry, not a busy loop";
                EXPECT_LE(answer, 1000u) << "a short one";
            } else {
                EXPECT_EQ(answer, static_cast<DWORD>(-1)) << "cancelled: the call fails";
            }
        }
        EXPECT_EQ(filter->MessagePending(nullptr, 5000, PENDINGTYPE_TOPLEVEL), static_cast<DWORD>(PENDINGMSG_WAITDEFPROCESS))
            << "the window is still painted while a call is out";
        EXPECT_EQ(filter->HandleInComingCall(CALLTYPE_TOPLEVEL, nullptr, 0, nullptr), static_cast<DWORD>(SERVERCALL_ISHANDLED));
        app.Clear();
        IMessageFilter* still = CurrentFilter();
        EXPECT_EQ(still, filter) << "held by the window object yet";
        still->Release();
        filter->Release();
        EXPECT_EQ(OlePropertyGet(window, "ActivePane").Type(), Variant::TType::Object);
    }
    IMessageFilter* after = CurrentFilter();
    EXPECT_EQ(after, &earlier) << "the earlier filter is back once the last object is gone";
    if (after) after->Release();
    CoRegisterMessageFilter(nullptr, nullptr);
    EXPECT_EQ(earlier.references, 1u) << "every reference COM took on it is given back";
    EXPECT_TRUE(server.Ended(10s));
}

// The server rejects calls as a busy Word does, and Wine's COM hands each
// rejection back: the call is made again after a wait until the server
// takes it, or fails once the bound (shortened here) has passed.
TEST(AutomationComTest, RejectedCallsAreMadeAgainUntilTakenOrTheBoundHasPassed) {
    const auto minute = SetBusyBound(1s);
    const struct {
        const char* reject;
        bool taken;
    } cases[] = {{"reject=Echo:3", true}, {"reject=Echo:40", false}, {"reject=Echo", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reject);
        const RecordingWordServer server({c.reject});
        {
            const Variant app = CreateOleObject("Word.Application");
            Variant echoed;
            const String error = Message([&] { echoed = OleFunction(app, "Echo", {7}); });
            if (c.taken) {
                EXPECT_EQ(error, "no error");
                ASSERT_EQ(echoed.Type(), Variant::TType::Integer);
                EXPECT_EQ(echoed.AsInteger(), 7);
                EXPECT_EQ(server.Calls(), Lines{"call Echo(int:7)"});
            } else {
                EXPECT_EQ(error.rfind("Echo: ", 0), 0u) << error;
                EXPECT_EQ(server.Calls(), Lines{}) << "never taken";
            }
        }
        const Lines lines = server.Lines();
        const auto rejected = std::count(lines.begin(), lines.end(), "# rejected Echo");
        if (c.taken)
            EXPECT_EQ(rejected, 3);
        else
            EXPECT_TRUE(rejected > 1 && rejected < 40) << rejected << " rejections: retried, within the bound";
        EXPECT_TRUE(server.Ended(10s));
    }
    SetBusyBound(minute);
}

}  // namespace
