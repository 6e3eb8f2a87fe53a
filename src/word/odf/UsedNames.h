// Names of one kind that the target's documents have used so far (caption
// sequences, bookmarks), where the engine and a Word file hold one of each
// for the whole document: a later document's name that is taken gets one
// of its own.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <set>
#include <string>

// Names a document's own take instead, by the name they had.
using TNameChanges = std::map<std::string, std::string>;

class TUsedNames {
public:
    // name if no document before used it, else the first of name_2,
    // name_3, … that none did and that is not among the document's own
    // names; used from now on either way. Word's field switches take such
    // names (letters, digits, "_"), and Word keeps the first 40 characters
    // of a name: a longer one gives up characters before its suffix.
    std::string Claim(const std::string& name, const std::set<std::string>& own);
    // Claims each of names; those that take other names.
    TNameChanges ClaimEach(const std::set<std::string>& names, const std::set<std::string>& own);

private:
    std::set<std::string> used;
    // The suffix to try next for a name, so that many documents of the same
    // names claim theirs without trying each taken one again.
    std::map<std::string, int> next;
};

// An attribute that names one of changes' names after prefix (such as "#"
// in a link) names what it takes instead.
void Rename(pugi::xml_attribute attribute, const TNameChanges& changes, const std::string& prefix = "");

// The names of each kind that the target's documents have used.
struct TResultNames {
    TUsedNames sequences;  // caption sequences they count
    TUsedNames bookmarks;  // bookmarks and reference marks
};
