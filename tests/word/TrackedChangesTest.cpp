// A reviewed source, with a tracked insertion, deletion and change of
// format, merged twice after another source: the result holds the deleted
// text still, read back by catdoc, and the test's own engine reads each
// change back from it with its author, date and text, the result recording
// none of its own. So they are when gathered with the sources around them
// (whose bookmarks may then share names), when inserted one by one into a
// shown document, and when an engine takes over from one that died after
// the first went in and makes the document again.
#include "Automation.h"
#include "Documents.h"
#include "Engines.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "XServer.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <signal.h>

#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace {

namespace fs = std::filesystem;

std::string Region(const char* id, const char* kind, const char* author, const char* date) {
    return "<text:changed-region text:id=\"" + std::string(id) + "\"><text:" + kind + "><office:change-info><dc:creator>" +
           author + "</dc:creator><dc:date>" + date + "</dc:date></office:change-info></text:" + kind +
           "></text:changed-region>";
}

const std::string Reviewed =
    FlatOdfOpening() +
    R"(<office:automatic-styles><style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/>)"
    "</style:style></office:automatic-styles><office:body><office:text><text:tracked-changes>" +
    Region("ct1", "insertion", "Kyle Reese", "2024-05-01T10:30:00") +
    Region("ct2", "deletion", "Sarah Connor", "2024-05-02T11:45:00") +
    Region("ct3", "format-change", "Miles Dyson", "2024-05-03T09:15:00") + "</text:tracked-changes>" +
    R"(<text:p>kept-words <text:change-start text:change-id="ct1"/>inserted-words<text:change-end text:change-id="ct1"/> )"
    R"(more-words <text:change-start text:change-id="ct2"/>deleted-words<text:change-end text:change-id="ct2"/> last-words</text:p>)"
    R"(<text:p><text:change-start text:change-id="ct3"/><text:span text:style-name="T1">bold-words</text:span>)"
    R"(<text:change-end text:change-id="ct3"/></text:p></office:text></office:body></office:document>)";

// A change the engine reads back: its kind (the element under the region),
// author, date and the text it spans.
struct TChange {
    std::string kind, author, date, text;
    bool operator==(const TChange&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TChange& c) {
    return out << c.kind << " by " << c.author << " at " << c.date << " over \"" << c.text << "\"";
}

// The text between each region's start and end mark, in document order.
void CollectTexts(pugi::xml_node node, std::map<std::string, std::string>& texts, std::set<std::string>& open) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata)
            for (const std::string& id : open) texts[id] += child.value();
        else if (!std::strcmp(child.name(), "text:change-start"))
            open.insert(child.attribute("text:change-id").value());
        else if (!std::strcmp(child.name(), "text:change-end"))
            open.erase(child.attribute("text:change-id").value());
        else
            CollectTexts(child, texts, open);
    }
}

// The changes of doc as the test's own engine writes them in flat ODF, and
// whether it is recording changes.
std::pair<std::vector<TChange>, bool> ReadChanges(const fs::path& doc, const TempDir& dir) {
    Convert({doc}, "fodt", dir.Path("readback"), dir);
    pugi::xml_document odf;
    const fs::path flat = dir.Path("readback") / (doc.stem().string() + ".fodt");
    EXPECT_TRUE(odf.load_file(flat.c_str())) << flat;
    const pugi::xml_node text = odf.select_node("//office:text").node();
    std::map<std::string, std::string> texts;
    std::set<std::string> open;
    CollectTexts(text, texts, open);
    std::vector<TChange> changes;
    for (const pugi::xpath_node& region : text.select_nodes("text:tracked-changes/text:changed-region")) {
        const pugi::xml_node change = region.node().first_child();
        const pugi::xml_node info = change.child("office:change-info");
        changes.push_back({change.name(), info.child_value("dc:creator"), info.child_value("dc:date"),
                           texts[region.node().attribute("text:id").value()]});
    }
    return {changes, !std::strcmp(text.child("text:tracked-changes").attribute("text:track-changes").value(), "true")};
}

struct TRun {
    const char* what;
    bool visible;
    bool engineDies;  // after the reviewed source went in
};

void PrintTo(const TRun& run, std::ostream* out) { *out << run.what; }

class TrackedChanges : public ::testing::TestWithParam<TRun> {};

INSTANTIATE_TEST_SUITE_P(Merge, TrackedChanges,
                         ::testing::Values(TRun{"Gathered", false, false}, TRun{"Shown", true, false},
                                           TRun{"Rebuilt", true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_P(TrackedChanges, ReachTheResultAsTrackedChanges) {
    std::optional<TXServer> server;
    std::optional<TScopedEnv> display;
    if (GetParam().visible) {
        server.emplace();
        display.emplace("DISPLAY", server->Display());
    }
    TempDir dir;
    const auto plain = MakeDocs({{"plain.doc", "<p>plain-words</p>"}, {"after.doc", "<p>after-words</p>"}}, dir.Path("in"), dir);
    Convert({dir.Write("fodt/reviewed.fodt", Reviewed)}, "doc:MS Word 97", dir.Path("in"), dir);
    fs::create_directories(dir.Path("in/again"));
    fs::copy_file(dir.Path("in/reviewed.doc"), dir.Path("in/again/reviewed.doc"));
    {
        Variant word = StartWord();
        OlePropertySet(word, "Visible", GetParam().visible);
        OleFunction(OlePropertyGet(word, "Documents"), "Add");
        InsertDocument(word, plain[0].string(), false);
        InsertDocument(word, dir.Path("in/reviewed.doc").string(), false);
        if (GetParam().engineDies) kill(-OwnEngines().at(0).pid, SIGKILL);
        InsertDocument(word, dir.Path("in/again/reviewed.doc").string(), false);
        InsertDocument(word, plain[1].string(), true);
        String result = dir.Path("result.doc").string();
        SaveAndClose(word, result);
    }
    const std::vector<std::string> reviewed = {"kept-words", "inserted-words", "more-words", "deleted-words", "last-words",
                                               "bold-words"};
    std::vector<std::string> words = {"plain-words"};
    for (int copy = 0; copy < 2; ++copy) words.insert(words.end(), reviewed.begin(), reviewed.end());
    words.push_back("after-words");
    ExpectInOrder(words, DocText(dir.Path("result.doc"), dir));
    const auto [changes, recording] = ReadChanges(dir.Path("result.doc"), dir);
    const TChange inserted{"text:insertion", "Kyle Reese", "2024-05-01T10:30:00", "inserted-words"},
        deleted{"text:deletion", "Sarah Connor", "2024-05-02T11:45:00", "deleted-words"},
        formatted{"text:format-change", "Miles Dyson", "2024-05-03T09:15:00", "bold-words"};
    EXPECT_EQ(changes, std::vector<TChange>({inserted, deleted, formatted, inserted, deleted, formatted}));
    EXPECT_FALSE(recording) << "the result records no changes of its own";
}

}  // namespace
