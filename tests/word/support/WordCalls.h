// The calls a merge run makes on the "Word.Application" server.
#pragma once

#include "Automation.h"

#include <string>
#include <vector>

// A new "Word.Application" of the module under test.
Variant StartWord();
// The calls of one document of the merge loop.
void InsertDocument(const Variant& word, const std::string& path, bool last);
// Selection.InsertFile as the merge loop calls it, and Selection.InsertBreak.
void InsertFile(const Variant& word, const std::string& path);
void InsertBreak(const Variant& word);
// SaveAs as the merge run calls it; path is passed by reference.
void SaveAs(const Variant& word, String& path);
// SaveAs, then the window closed and word released.
void SaveAndClose(Variant& word, String& path);
// A whole merge run's calls on a hidden (or shown) Word: paths into dest.
void MergeDocuments(const std::vector<std::string>& paths, const std::string& dest, bool visible = false);
