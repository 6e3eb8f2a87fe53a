// A process holding a "Word.Application" of the module under test, for the
// tests of what its engine leaves once the process is ended from outside.
// It inserts the documents it is given over and over, a merge that never
// ends, writing "merging" once the first are in; with --hand-over it
// inserts them once into a shown document and drops its references, which
// leaves the engine to the user, and writes "handed". Then it waits to be
// ended.
//
// word_child [--hand-over] DOCUMENT...
#include "WordCalls.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

void Say(const char* what) {
    std::puts(what);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) try {
    const bool handOver = argc > 1 && std::strcmp(argv[1], "--hand-over") == 0;
    const std::vector<std::string> documents(argv + 1 + handOver, argv + argc);
    Variant word = StartWord();
    OlePropertySet(word, "Visible", handOver);
    OleFunction(OlePropertyGet(word, "Documents"), "Add");
    for (const std::string& document : documents) InsertDocument(word, document, false);
    if (handOver) {
        word.Clear();
        Say("handed");
    } else {
        Say("merging");
        for (;;)
            for (const std::string& document : documents) InsertDocument(word, document, false);
    }
    for (;;) pause();
} catch (const std::exception& e) {
    std::fprintf(stderr, "word_child: %s\n", e.what());
    return 1;
}
