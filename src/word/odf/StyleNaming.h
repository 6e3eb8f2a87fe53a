// The pass that names an inserted document's styles. The engine keeps the
// target's style wherever a name is taken, so a document's style keeps its
// name where the target has none of it or the very same one, and is given
// a name of its own, "Heading 1 (2)", only where the target's of that name
// is another, or is a numbered list style, which no two documents share.
#pragma once

#include "odf/FlatOdf.h"
#include "odf/StyleReferences.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// The styles the target has, as documents have brought them, by family and
// the name they show under.
class TResultStyles {
public:
    // The target's own styles, which no document has defined yet.
    void AddEngineStyles(TFamily family, const std::vector<std::string>& names);

private:
    friend struct TNaming;
    std::map<std::pair<TFamily, std::string>, std::string> definitions;
    std::set<std::pair<TFamily, std::string>> engineStyles;
    // A Word file holds about 4 000 styles at most: rather than write one
    // Word cannot read, documents after this many new names keep their
    // names and take the target's look where those clash.
    static constexpr int Budget = 3000;
    int renamed = 0;
};

// What a style is renamed to: its new style:name and the name it shows.
struct TNewName {
    std::string name, display;
};
using TRenames = std::map<std::pair<TFamily, std::string>, TNewName>;

struct TNaming {
    // The document's named styles that take other names, by family and
    // style:name.
    TRenames renames;
    // Whether a style kept its name where the target has an engine style of
    // that name, which insertion would leave in its place: the target's
    // styles must then be replaced by the document's before it goes in.
    bool replacesEngineStyles = false;

    // Names odf's styles against result, which then holds them.
    static TNaming Of(const TFlatOdf& odf, TResultStyles& result);
};

// The pass that gives a document's styles the names chosen for them, and
// every reference to them (text, automatic styles, other styles, master
// pages) the new name.
void RenameStyles(TFlatOdf& odf, const TRenames& renames);
