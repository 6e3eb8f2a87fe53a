// The module's guess at the documents a run inserts next: those of the
// folder the program's scan lists, in order, after the one being inserted.
#include "sources/FolderOrder.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

using Paths = std::vector<String>;

class FolderOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.doc", "b.DOCX", "c.docm", "d.doc", ".~lock.b.DOCX#", "~$c.docm", "d.doc.bak", "e.txt"})
            docs.Write(name);
        docs.Write("empty.doc", "");
        std::filesystem::create_directory(docs.Path("sub.doc"));
        mkfifo(docs.Path("pipe.doc").c_str(), 0600);
    }
    String Doc(const char* name) const { return docs.Folder() + name; }

    TempDir docs;
    TFolderOrder order;
};

}  // namespace

// Only what the scan lists could be asked for next: a mark of a document
// open elsewhere, a folder, a pipe or an empty file never is, and a pipe
// would hang the engine that opened it.
TEST_F(FolderOrderTest, NextAreTheListedDocumentsAfterTheOneAskedForInOrder) {
    EXPECT_EQ(order.Next(Doc("a.doc"), 10), (Paths{Doc("b.DOCX"), Doc("c.docm"), Doc("d.doc")}));
    EXPECT_EQ(order.Next(Doc("c.docm"), 10), (Paths{Doc("d.doc")}));
}

TEST_F(FolderOrderTest, AtMostCountAreGuessedAndNoneInsertedBefore) {
    EXPECT_EQ(order.Next(Doc("c.docm"), 1), (Paths{Doc("d.doc")}));
    EXPECT_EQ(order.Next(Doc("a.doc"), 2), (Paths{Doc("b.DOCX"), Doc("d.doc")}));
    EXPECT_EQ(order.Next(Doc("d.doc"), 2), Paths{});
}

// A document the folder did not list when it was read is looked for afresh.
TEST_F(FolderOrderTest, ADocumentAddedSinceTheFolderWasReadIsFound) {
    EXPECT_EQ(order.Next(Doc("c.docm"), 10), (Paths{Doc("d.doc")}));
    docs.Write("ca.doc");
    EXPECT_EQ(order.Next(Doc("ca.doc"), 10), (Paths{Doc("d.doc")}));
    EXPECT_EQ(order.Next(Doc("missing.doc"), 10), Paths{});
}
