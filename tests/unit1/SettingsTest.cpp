// Remembered settings through the real store in a private config folder:
// what a start loads, what a close writes, and the store failing silently.
#include "FormFixture.h"
#include "TempDir.h"

#include <fstream>
#include <iterator>

namespace {

using Lines = std::vector<String>;

class SettingsTest : public FormFixture {
protected:
    std::filesystem::path File() const { return config.Path("quirebind/registry.reg"); }
    void WriteFile(const String& values) const {
        std::filesystem::create_directories(File().parent_path());
        std::ofstream(File()) << "Windows Registry Editor Version 5.00\n\n"
                                 "[HKEY_CURRENT_USER\\Software\\Quirebind\\config]\n"
                              << values;
    }
    String ReadFile() const {
        std::ifstream in(File());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Closes the window (saving) and starts a new one (loading).
    void Restart() {
        Form1->Close();
        Reopen();
    }
    // A new window (loading) without closing the old one.
    void Reopen() {
        Application->DestroyForms();
        SourcePath.clear();
        DestFile.clear();
        Application->CreateForm(Form1);
        Form1->Show();
    }
    struct Checks {
        bool c1, c2, c3, c4;
        bool operator==(const Checks&) const = default;
    };
    static Checks Boxes() {
        return {Form1->CheckBox1->Checked(), Form1->CheckBox2->Checked(), Form1->CheckBox3->Checked(),
                Form1->CheckBox4->Checked()};
    }

    TempDir docs;
};

const String AllSix = "\"save_config\"=dword:00000001\n"
                      "\"sour_path\"=\"/srv/Отчёты \\\"new\\\"/\"\n"
                      "\"dest_file\"=\"/srv/out/all.doc\"\n"
                      "\"shutdown_on_complite\"=dword:00000001\n"
                      "\"show_ms_word\"=dword:00000000\n"
                      "\"dnot_close_ms_word\"=dword:00000001\n";

}  // namespace

TEST_F(SettingsTest, AFileWrittenByHandLoadsEveryValue) {
    WriteFile(AllSix);
    Reopen();
    EXPECT_EQ(Form1->Edit1->Text(), "/srv/Отчёты \"new\"/");
    EXPECT_EQ(Form1->Edit2->Text(), "/srv/out/all.doc");
    EXPECT_TRUE(Form1->Edit1->Enabled() && Form1->Button1->Enabled());
    EXPECT_TRUE(Form1->Edit2->Enabled() && Form1->Button2->Enabled());
    EXPECT_EQ(Boxes(), (Checks{true, true, false, true}));
}

TEST_F(SettingsTest, FirstRunLoadsNothingAndClosingWritesAllSix) {
    EXPECT_EQ(Boxes(), (Checks{true, false, true, false}));
    EXPECT_FALSE(Form1->Edit1->Enabled());
    Form1->Edit1->SetText(docs.Folder().substr(0, docs.Folder().size() - 1));
    Form1->Edit2->SetText("/srv/out/all.DOC");
    Form1->CheckBox4->SetChecked(true);
    clock->Advance(2000);  // the check tidies both texts
    Form1->Close();
    const String text = ReadFile();
    EXPECT_EQ(text, "Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Quirebind\\config]\n"
                    "\"sour_path\"=\"" + docs.Folder() + "\"\n"
                    "\"dest_file\"=\"/srv/out/all.doc\"\n"
                    "\"save_config\"=dword:00000001\n"
                    "\"shutdown_on_complite\"=dword:00000000\n"
                    "\"show_ms_word\"=dword:00000001\n"
                    "\"dnot_close_ms_word\"=dword:00000001\n\n");
}

TEST_F(SettingsTest, WithRememberedPathsTheFirstCheckReportsOnThemTwoSecondsAfterStart) {
    docs.Write("a.doc");
    WriteFile("\"save_config\"=dword:00000001\n\"sour_path\"=\"" + docs.Folder() +
              "\"\n\"dest_file\"=\"/srv/out/all.doc\"\n");
    Reopen();
    clock->Advance(1999);
    EXPECT_TRUE(Log().empty());
    clock->Advance(1);
    EXPECT_EQ(Log(), (Lines{"В папке " + docs.Folder() + " найдено 1 файлов MS Word",
                            "Все готово для проведения слияния."}));
}

TEST_F(SettingsTest, StoredValuesLoadAsFarAsTheyGo) {
    struct Case {
        const char* what;
        String values;
        String source, dest;
        Checks boxes;
        bool pathsEnabled;
    } cases[] = {
        {"no dest_file", "\"save_config\"=dword:00000001\n\"sour_path\"=\"/a/\"\n\"shutdown_on_complite\"=dword:00000001\n"
                         "\"show_ms_word\"=dword:00000000\n\"dnot_close_ms_word\"=dword:00000001\n",
         "/a/", "", {true, true, false, true}, true},
        {"no shutdown_on_complite", "\"save_config\"=dword:00000001\n\"sour_path\"=\"/a/\"\n\"dest_file\"=\"/b.doc\"\n"
                                    "\"show_ms_word\"=dword:00000000\n",
         "/a/", "/b.doc", {true, false, true, false}, true},
        {"save_config of another type", "\"save_config\"=\"1\"\n\"sour_path\"=\"/a/\"\n", "", "",
         {true, false, true, false}, false},
        {"no save_config", "\"sour_path\"=\"/a/\"\n", "", "", {true, false, true, false}, false},
        {"save_config 0", "\"save_config\"=dword:00000000\n\"sour_path\"=\"/a/\"\n\"show_ms_word\"=dword:00000000\n",
         "", "", {false, false, true, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.values);
        Reopen();
        EXPECT_EQ(SourcePath, c.source);
        EXPECT_EQ(DestFile, c.dest);
        EXPECT_EQ(Form1->Edit1->Text(), c.source);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(Form1->Edit2->Enabled(), c.pathsEnabled);
        EXPECT_EQ(Form1->Button2->Enabled(), c.pathsEnabled);
    }
}

TEST_F(SettingsTest, AnUnreadableChoiceIsRewrittenWithAllSixAndLoadsNextTime) {
    WriteFile("\"save_config\"=\"yes\"\n\"unrelated\"=\"kept\"\n");
    Reopen();
    Form1->Edit2->SetText("/srv/x.doc");
    Restart();
    EXPECT_EQ(Form1->Edit2->Text(), "/srv/x.doc");
    EXPECT_NE(ReadFile().find("\"unrelated\"=\"kept\""), String::npos);
}

TEST_F(SettingsTest, ClosingUncheckedWritesOnlyTheChoice) {
    WriteFile(AllSix);
    Reopen();
    Form1->CheckBox1->SetChecked(false);
    Form1->Edit2->SetText("/changed.doc");
    Restart();
    EXPECT_EQ(Boxes(), (Checks{false, false, true, false}));
    EXPECT_EQ(Form1->Edit2->Text(), "");
    const String text = ReadFile();
    EXPECT_NE(text.find("\"save_config\"=dword:00000000"), String::npos);
    EXPECT_NE(text.find("\"dest_file\"=\"/srv/out/all.doc\""), String::npos) << "the other values stay";
}

TEST_F(SettingsTest, AStoreThatCannotBeWrittenNeverHoldsUpClosing) {
    const TempDir blocked;
    blocked.Write("file");
    setenv("XDG_CONFIG_HOME", blocked.Path("file").c_str(), 1);
    Form1->Close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(reported.empty());
}

TEST_F(SettingsTest, ACorruptFileLoadsNothingIsKeptAsideAndClosingStartsAFreshOne) {
    std::filesystem::create_directories(File().parent_path());
    const String garbage = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quirebind\\config]\n"
                           "\"sour_path\"=hex:zz,\n";
    std::ofstream(File()) << garbage;
    Reopen();
    EXPECT_EQ(Boxes(), (Checks{true, false, true, false}));
    EXPECT_EQ(Form1->Edit1->Text(), "");
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(File().parent_path()))
        if (entry.path().filename().string().rfind("registry.reg.corrupt-", 0) == 0) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside.front());
    EXPECT_EQ(String(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), garbage);
    Form1->Edit2->SetText("/srv/fresh.doc");
    Restart();
    EXPECT_EQ(Form1->Edit2->Text(), "/srv/fresh.doc");
}
