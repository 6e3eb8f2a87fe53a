#include "odf/ChangeMarks.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Fields are kept apart by '_', which the hex-written ones and a date
// never hold; a name the engine makes unique gets digits at its end,
// behind the last field.
constexpr const char* Prefix = "__TrackedChange_";
constexpr char Separator = '_';

constexpr const char Digits[] = "0123456789abcdef";

std::string Hex(const std::string& text) {
    std::string hex;
    for (unsigned char c : text) hex += {Digits[c >> 4], Digits[c & 15]};
    return hex;
}

int Digit(char c) {
    const char* found = c ? std::strchr(Digits, c) : nullptr;
    return found ? int(found - Digits) : -1;
}

std::optional<std::string> FromHex(const std::string& hex) {
    if (hex.size() % 2) return std::nullopt;
    std::string text;
    for (size_t at = 0; at < hex.size(); at += 2) {
        const int high = Digit(hex[at]), low = Digit(hex[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        text += char(high * 16 + low);
    }
    return text;
}

std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields(1);
    for (char c : text)
        if (c == Separator)
            fields.emplace_back();
        else
            fields.back() += c;
    return fields;
}

// The element of a changed region that says what the change was, and the
// kind the text API gives it; no kind for one this does not know.
std::pair<pugi::xml_node, const char*> Change(pugi::xml_node region) {
    constexpr std::pair<const char*, const char*> Kinds[] = {
        {"text:insertion", "Insert"}, {"text:deletion", "Delete"}, {"text:format-change", "Format"}};
    for (pugi::xml_node change : region.children())
        for (const auto& [element, kind] : Kinds)
            if (!std::strcmp(change.name(), element)) return {change, kind};
    return {};
}

// The comment's paragraphs, a line each.
std::string Comment(pugi::xml_node info) {
    static const pugi::xpath_query text("string(.)");
    std::string comment;
    for (pugi::xml_node paragraph : info.children("text:p")) {
        if (!comment.empty()) comment += '\n';
        comment += text.evaluate_string(paragraph);
    }
    return comment;
}

std::string BookmarkName(pugi::xml_node region) {
    const auto [change, kind] = Change(region);
    const pugi::xml_node info = change.child("office:change-info");
    return Prefix + std::string(kind) + Separator + Hex(info.child_value("dc:creator")) + Separator +
           info.child_value("dc:date") + Separator + Hex(Comment(info)) + Separator +
           region.attribute("text:id").value();
}

bool InParagraph(pugi::xml_node mark) { return mark.select_node("ancestor::text:p|ancestor::text:h"); }

void ReplaceByBookmark(pugi::xml_node mark, const std::string& name) {
    const bool start = !std::strcmp(mark.name(), "text:change-start");
    mark.parent()
        .insert_child_before(start ? "text:bookmark-start" : "text:bookmark-end", mark)
        .append_attribute("text:name") = name.c_str();
    mark.parent().remove_child(mark);
}

}  // namespace

// A bookmark stands within a paragraph: a region marked between paragraphs
// (at a table's edge) stays as it is, and so does one whose deleted text is
// kept in the list of changes rather than in the text, at a text:change
// mark.
bool MarkTrackedChanges(TFlatOdf& odf) {
    bool marked = false;
    std::map<std::string, pugi::xml_node> regions;
    for (const pugi::xpath_node& found : odf.root.select_nodes("//text:tracked-changes/text:changed-region"))
        if (Change(found.node()).second) regions[found.node().attribute("text:id").value()] = found.node();
    std::map<std::string, std::vector<pugi::xml_node>> marks;
    for (const pugi::xpath_node& found : odf.root.select_nodes("//text:change-start|//text:change-end"))
        marks[found.node().attribute("text:change-id").value()].push_back(found.node());
    for (const auto& [id, itsMarks] : marks) {
        const auto region = regions.find(id);
        if (region == regions.end() || !std::all_of(itsMarks.begin(), itsMarks.end(), InParagraph)) continue;
        const std::string name = BookmarkName(region->second);
        for (pugi::xml_node mark : itsMarks) ReplaceByBookmark(mark, name);
        pugi::xml_node list = region->second.parent();
        list.remove_child(region->second);
        if (!list.child("text:changed-region")) list.parent().remove_child(list);
        marked = true;
    }
    return marked;
}

std::optional<TTrackedChange> MarkedChange(const std::string& bookmark) {
    if (bookmark.rfind(Prefix, 0) != 0) return std::nullopt;
    const std::vector<std::string> fields = Fields(bookmark.substr(std::strlen(Prefix)));
    if (fields.size() < 5) return std::nullopt;
    const auto author = FromHex(fields[1]), comment = FromHex(fields[3]);
    if (!author || !comment) return std::nullopt;
    return TTrackedChange{fields[0], *author, fields[2], *comment};
}
