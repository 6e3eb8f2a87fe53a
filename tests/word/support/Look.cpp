#include "Look.h"

#include "DopOptions.h"
#include "Glyphs.h"
#include "Starts.h"
#include "WordCalls.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Sources to one engine call: a call of many heavy ones outlasts its bound.
constexpr size_t Batch = 8;

TPdfDocument ReadPdf(const fs::path& pdf, const TempDir& dir) {
    TPdfDocument document{PdfPageSizes(pdf, 100000, dir), PdfRunsByPage(pdf, dir)};
    document.runs.resize(document.Pages());
    for (auto& page : document.runs)
        for (TPdfRun& run : page) run.text = MissingGlyphsAlike(run.text);
    return document;
}

bool SameRun(const TPdfRun& a, const TPdfRun& b) {
    return a.text == b.text && a.font == b.font && a.size == b.size && std::abs(a.left - b.left) <= 1 &&
           std::abs(a.top - b.top) <= 1;
}

std::string Describe(const TPdfRun& run) {
    return "\"" + run.text + "\" " + run.font + " " + std::to_string(run.size) + " at " + std::to_string(run.left) + "," +
           std::to_string(run.top);
}

// The runs of page that other has too, as same tells, each matched once;
// missed is told each one it has not, with the runs of other not matched
// yet.
template <class Same, class Missed>
int Matched(const std::vector<TPdfRun>& page, std::vector<TPdfRun> other, Same same, Missed missed) {
    int found = 0;
    for (const TPdfRun& run : page) {
        const auto match = std::find_if(other.begin(), other.end(), [&](const TPdfRun& r) { return same(run, r); });
        if (match == other.end()) {
            missed(run, other);
            continue;
        }
        ++found;
        other.erase(match);
    }
    return found;
}

// The runs of one page that another has too, each matched once; the first
// that it has not, and where its text is there, go to miss.
int InPlace(const std::vector<TPdfRun>& page, const std::vector<TPdfRun>& other, std::string& miss) {
    return Matched(page, other, SameRun, [&](const TPdfRun& run, const std::vector<TPdfRun>& rest) {
        if (!miss.empty()) return;
        const auto text = std::find_if(rest.begin(), rest.end(), [&](const TPdfRun& r) { return r.text == run.text; });
        miss = Describe(run) + (text == rest.end() ? " is not there" : " is there as " + Describe(*text));
    });
}

// The runs of one page whose text another has anywhere.
// The distance sideways that moves most of page's runs onto other's.
int Shift(const std::vector<TPdfRun>& page, const std::vector<TPdfRun>& other) {
    std::map<int, int> votes;
    for (const TPdfRun& run : page)
        for (const TPdfRun& r : other)
            if (r.text == run.text && r.font == run.font && r.size == run.size && std::abs(r.top - run.top) <= 1)
                ++votes[r.left - run.left];
    const auto best = std::max_element(votes.begin(), votes.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return best == votes.end() ? 0 : best->first;
}

// The runs of page in place on other once all are moved sideways by Shift.
int InPlaceMoved(std::vector<TPdfRun> page, const std::vector<TPdfRun>& other) {
    const int shift = Shift(page, other);
    for (TPdfRun& run : page) run.left += shift;
    std::string ignored;
    return InPlace(page, other, ignored);
}

// Whether text is one or more of the marks one after another ("1i": a
// footnote's and an endnote's).
bool Marks(const std::string& text, const std::vector<std::string>& marks) {
    if (text.empty()) return true;
    return std::any_of(marks.begin(), marks.end(), [&](const std::string& mark) {
        return !mark.empty() && text.rfind(mark, 0) == 0 && Marks(text.substr(mark.size()), marks);
    });
}

std::string Trimmed(const std::string& text) {
    const size_t from = text.find_first_not_of(' '), to = text.find_last_not_of(' ');
    return from == std::string::npos ? "" : text.substr(from, to - from + 1);
}

// Whether a run shows notes' marks, or a line of a note's text with or
// without its mark in front.
bool NoteRun(const TPdfRun& run, const TNotes& notes) {
    std::string text = Trimmed(run.text);
    if (text.empty()) return false;
    if (Marks(text, notes.marks)) return true;
    for (const std::string& mark : notes.marks)
        if (!mark.empty() && text.rfind(mark + " ", 0) == 0) text = Trimmed(text.substr(mark.size()));
    return std::any_of(notes.paragraphs.begin(), notes.paragraphs.end(),
                       [&](const std::string& paragraph) { return paragraph.find(text) != std::string::npos; });
}

// The runs of page in place on other, notes' runs counted as in place, and
// those on a line with a note's mark in place across the page: a mark
// numbered otherwise is wider or narrower, and moves what follows it.
int InPlaceButNotes(const std::vector<TPdfRun>& page, const std::vector<TPdfRun>& other, const TNotes& notes) {
    std::vector<TPdfRun> rest, marks;
    for (const TPdfRun& run : page) {
        if (!NoteRun(run, notes)) rest.push_back(run);
        else if (Marks(Trimmed(run.text), notes.marks)) marks.push_back(run);
    }
    const auto marked = [&](const TPdfRun& run) {
        return std::any_of(marks.begin(), marks.end(), [&](const TPdfRun& mark) { return std::abs(mark.top - run.top) <= run.size; });
    };
    const auto same = [&](const TPdfRun& run, const TPdfRun& r) {
        return SameRun(run, r) || (marked(run) && r.text == run.text && r.font == run.font && r.size == run.size &&
                                   std::abs(r.top - run.top) <= 1);
    };
    return static_cast<int>(page.size() - rest.size()) +
           Matched(rest, other, same, [](const TPdfRun&, const std::vector<TPdfRun>&) {});
}

// The runs of page in place on other, those of digits alone counted as in
// place.
int InPlaceButNumbers(const std::vector<TPdfRun>& page, const std::vector<TPdfRun>& other) {
    std::vector<TPdfRun> rest;
    std::copy_if(page.begin(), page.end(), std::back_inserter(rest), [](const TPdfRun& run) {
        const std::string text = Trimmed(run.text);
        return text.empty() || text.find_first_not_of("0123456789") != std::string::npos;
    });
    std::string ignored;
    return static_cast<int>(page.size() - rest.size()) + InPlace(rest, other, ignored);
}

// The runs of a source's last page in place on page at of there, or on a
// later page before end at the same place across it.
int InPlaceOrPushed(const std::vector<TPdfRun>& page, const TPdfDocument& there, size_t at, size_t end) {
    // Runs of later pages lie below any of page at.
    constexpr int Later = 1000000;
    std::vector<TPdfRun> other = there.runs[at];
    for (size_t later = at + 1; later < end; ++later)
        for (TPdfRun run : there.runs[later]) {
            run.top += Later;
            other.push_back(run);
        }
    const auto same = [](const TPdfRun& run, const TPdfRun& r) {
        return SameRun(run, r) || (r.top >= Later && r.text == run.text && r.font == run.font && r.size == run.size &&
                                   std::abs(r.left - run.left) <= 1);
    };
    return Matched(page, other, same, [](const TPdfRun&, const std::vector<TPdfRun>&) {});
}

// How a source's pages look in a document holding it from page first
// (counted from 0) up to, not including, page end.
TLook Compare(const TPdfDocument& alone, const TPdfDocument& there, size_t first, size_t end, const TNotes& notes) {
    TLook look;
    look.pages = alone.Pages();
    look.pagesThere = end - first;
    for (size_t page = 0; page < alone.Pages(); ++page) {
        look.runs += static_cast<int>(alone.runs[page].size());
        if (first + page >= end) {
            look.sameSizes = false;
            continue;
        }
        const auto& [width, height] = there.sizes[first + page];
        look.sameSizes = look.sameSizes && std::abs(width - alone.sizes[page].first) <= 1 &&
                         std::abs(height - alone.sizes[page].second) <= 1;
        const int inPlace = InPlace(alone.runs[page], there.runs[first + page], look.miss);
        look.inPlace += inPlace;
        // Even pages by the source's own numbers, which start at 1.
        look.inPlaceMirrored += page % 2 ? InPlaceMoved(alone.runs[page], there.runs[first + page]) : inPlace;
        look.inPlaceButNotes += InPlaceButNotes(alone.runs[page], there.runs[first + page], notes);
        look.inPlaceButNumbers += InPlaceButNumbers(alone.runs[page], there.runs[first + page]);
        look.inPlaceButPushed += page + 1 < alone.Pages() ? inPlace : InPlaceOrPushed(alone.runs[page], there, first + page, end);
    }
    return look;
}

// Whose font metrics lines are measured with: the printer's, or the engine's own.
constexpr const char* Metrics = "PrinterIndependentLayout";
constexpr const char* PrinterMetrics = "disabled";
constexpr const char* EngineMetrics = "high-resolution";

// The boolean settings of a flat ODF's configuration, and its metrics, by name.
std::vector<std::pair<std::string, std::string>> ReadSettings(const pugi::xml_document& document) {
    std::vector<std::pair<std::string, std::string>> settings;
    for (pugi::xml_node set : document.child("office:document").child("office:settings").children("config:config-item-set")) {
        if (std::strcmp(set.attribute("config:name").value(), "ooo:configuration-settings")) continue;
        for (pugi::xml_node item : set.children("config:config-item"))
            if (!std::strcmp(item.attribute("config:type").value(), "boolean") ||
                !std::strcmp(item.attribute("config:name").value(), Metrics))
                settings.emplace_back(item.attribute("config:name").value(), item.text().get());
    }
    return settings;
}

// The text of an ODF paragraph, its spaces and tabs as spaces.
std::string TextOf(pugi::xml_node node) {
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata) text += child.value();
        else if (!std::strcmp(child.name(), "text:s")) text.append(child.attribute("text:c").as_uint(1), ' ');
        else if (!std::strcmp(child.name(), "text:tab")) text += ' ';
        else text += TextOf(child);
    }
    return text;
}

// Whether a flat ODF numbers its lines: numbering is on where it is
// configured, unless it says otherwise.
bool NumbersLines(const pugi::xml_document& document) {
    const pugi::xml_node configuration =
        document.child("office:document").child("office:styles").child("text:linenumbering-configuration");
    return configuration && configuration.attribute("text:number-lines").as_bool(true);
}

// Whether a page of a flat ODF lays its lines on a grid.
bool OnGrid(const pugi::xml_document& document) {
    for (const char* mode : {"line", "both"})
        if (document.select_node(("//style:page-layout-properties[@style:layout-grid-mode='" + std::string(mode) + "']").c_str()))
            return true;
    return false;
}

// A note's number as a notes configuration's format shows it.
std::string Label(int number, const std::string& format) {
    if (format == "i" || format == "I") {
        static const std::vector<std::pair<int, std::string>> numerals = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
        std::string label;
        for (const auto& [value, numeral] : numerals)
            for (; number >= value; number -= value) label += numeral;
        if (format == "I") std::transform(label.begin(), label.end(), label.begin(), ::toupper);
        return label;
    }
    if (format == "a" || format == "A") {
        std::string label;
        for (; number > 0; number = (number - 1) / 26) label.insert(label.begin(), static_cast<char>(format[0] + (number - 1) % 26));
        return label;
    }
    return std::to_string(number);
}

// The marks and paragraphs of a flat ODF's footnotes and endnotes. Where
// notes are numbered again on each page, the engine writes no mark, as it
// has none before the layout: every number up to the notes' count stands in.
TNotes ReadNotes(const pugi::xml_document& document) {
    TNotes notes;
    std::map<std::string, int> counts;
    for (const pugi::xpath_node& note : document.select_nodes("//text:note")) {
        notes.marks.push_back(note.node().child("text:note-citation").text().get());
        ++counts[note.node().attribute("text:note-class").value()];
        for (const pugi::xpath_node& paragraph : note.node().select_nodes("text:note-body//text:p"))
            notes.paragraphs.push_back(TextOf(paragraph.node()));
    }
    notes.endnotes = counts["endnote"] > 0;
    for (const pugi::xpath_node& found : document.select_nodes("//office:styles/text:notes-configuration")) {
        const pugi::xml_node configuration = found.node();
        const int count = counts[configuration.attribute("text:note-class").value()];
        if (!count) continue;
        const std::string format = configuration.attribute("style:num-format").as_string("1");
        for (int number = 1; number <= configuration.attribute("text:start-value").as_int() + count; ++number)
            notes.marks.push_back(Label(number, format));
    }
    return notes;
}

std::string Setting(const std::vector<std::pair<std::string, std::string>>& settings, const std::string& name) {
    for (const auto& [setting, value] : settings)
        if (setting == name) return value;
    return "";
}

// Those of settings whose value differs from first's, printing and
// storing aside (not how the text is laid out).
std::vector<std::string> OtherSettings(const std::vector<std::pair<std::string, std::string>>& settings,
                                       const std::vector<std::pair<std::string, std::string>>& first) {
    const std::map<std::string, std::string> firstValues(first.begin(), first.end());
    std::vector<std::string> other;
    for (const auto& [name, value] : settings) {
        if (name.rfind("Print", 0) == 0 && name != Metrics) continue;
        if (name.rfind("Save", 0) == 0 || name.rfind("Load", 0) == 0 || name.rfind("Embed", 0) == 0) continue;
        const auto there = firstValues.find(name);
        if (there != firstValues.end() && there->second != value)
            other.push_back(name + (value == "true" ? "" : "=" + value));
    }
    return other;
}

void ConvertInBatches(const std::vector<fs::path>& sources, const std::string& format, const fs::path& folder,
                      const TempDir& dir) {
    for (size_t from = 0; from < sources.size(); from += Batch)
        Convert({sources.begin() + from, sources.begin() + std::min(from + Batch, sources.size())}, format, folder, dir,
                300s);
}

// Each source's control laid out again with option set to what on gives
// for it, in folder; nothing for a source on gives nothing for, or whose
// control is no Word 97 file.
std::vector<std::optional<TPdfDocument>> LayOutControlsWith(const std::vector<TSourceLayout>& layouts, TDopOption option,
                                                            const std::function<std::optional<bool>(const TSourceLayout&)>& on,
                                                            const std::string& folder, const TempDir& dir) {
    std::vector<fs::path> copies;
    std::vector<bool> copied;
    fs::create_directories(dir.Path(folder));
    for (const TSourceLayout& layout : layouts) {
        const std::string name = "alone-" + layout.path.stem().string() + ".doc";
        const std::optional<bool> value = on(layout);
        copied.push_back(value && CopyWithOption(dir.Path("control") / name, dir.Path(folder) / name, option, *value));
        if (copied.back()) copies.push_back(dir.Path(folder) / name);
    }
    ConvertInBatches(copies, "pdf", dir.Path(folder + "-pdf"), dir);
    std::vector<std::optional<TPdfDocument>> read;
    for (size_t i = 0; i < layouts.size(); ++i)
        read.push_back(copied[i] ? std::optional(ReadPdf(dir.Path(folder + "-pdf") / ("alone-" + layouts[i].path.stem().string() + ".pdf"), dir))
                                 : std::nullopt);
    return read;
}

// Where the sources' metrics differ, each through its control's .doc with
// the other metrics, named as the control is.
void LayOutUnderOtherMetrics(std::vector<TSourceLayout>& layouts, const TempDir& dir) {
    std::set<std::string> values;
    for (const TSourceLayout& layout : layouts) values.insert(Setting(layout.settings, Metrics));
    if (values.size() < 2) return;
    const auto printer = [](const TSourceLayout& layout) { return Setting(layout.settings, Metrics) != PrinterMetrics; };
    const auto read = LayOutControlsWith(layouts, TDopOption::PrinterMetrics, printer, "metrics", dir);
    for (size_t i = 0; i < layouts.size(); ++i)
        if (read[i]) {
            layouts[i].otherMetrics = printer(layouts[i]) ? PrinterMetrics : EngineMetrics;
            layouts[i].underOtherMetrics = *read[i];
        }
}

// Where any source has a section on a grid, the engine reads a whole
// Word file without the fonts' external leading: so every source not on a
// grid is laid out that way too.
void LayOutWithoutLeading(std::vector<TSourceLayout>& layouts, const TempDir& dir) {
    if (std::none_of(layouts.begin(), layouts.end(), [](const TSourceLayout& layout) { return layout.onGrid; })) return;
    const auto offGrid = [](const TSourceLayout& layout) { return layout.onGrid ? std::nullopt : std::optional(true); };
    const auto read = LayOutControlsWith(layouts, TDopOption::NoLeading, offGrid, "leading", dir);
    for (size_t i = 0; i < layouts.size(); ++i)
        if (read[i]) layouts[i].withoutLeading = *read[i];
}

std::string Cell(const TLook& look) {
    char text[64];
    std::snprintf(text, sizeof text, "%zu/%zu%s %d/%d", look.pages, look.pagesThere, look.sameSizes ? "" : "*",
                  look.inPlace, look.runs);
    return text;
}

// The part looks as its source alone laid out with the first source's
// font metrics.
bool UnderFirstMetrics(const TRow& row) { return row.underFirstMetrics && row.underFirstMetrics->Kept(); }

}  // namespace

std::vector<TSourceLayout> LayOut(const std::vector<fs::path>& sources, const TempDir& dir) {
    std::set<std::string> stems;
    for (const fs::path& source : sources)
        EXPECT_TRUE(stems.insert(source.stem().string()).second) << source << ": another source has its name";
    ConvertInBatches(sources, "pdf", dir.Path("alone"), dir);
    ConvertInBatches(sources, "fodt", dir.Path("flat"), dir);
    // Under another name, as the merge gives the file a name of its own:
    // a field showing the file's name is not kept either way.
    std::vector<fs::path> renamed, controls;
    for (const fs::path& source : sources) {
        renamed.push_back(dir.Path("renamed") / ("alone-" + source.filename().string()));
        fs::create_directories(renamed.back().parent_path());
        fs::copy_file(source, renamed.back(), fs::copy_options::overwrite_existing);
        controls.push_back(dir.Path("control") / (renamed.back().stem().string() + ".doc"));
    }
    ConvertInBatches(renamed, "doc:MS Word 97", dir.Path("control"), dir);
    ConvertInBatches(controls, "pdf", dir.Path("control-pdf"), dir);
    std::vector<TSourceLayout> layouts;
    for (const fs::path& source : sources) {
        const std::string stem = source.stem().string();
        const fs::path fodt = dir.Path("flat") / (stem + ".fodt");
        pugi::xml_document flat;
        EXPECT_TRUE(flat.load_file(fodt.c_str())) << fodt;
        layouts.push_back({source, ReadPdf(dir.Path("alone") / (stem + ".pdf"), dir),
                           ReadPdf(dir.Path("control-pdf") / ("alone-" + stem + ".pdf"), dir), ReadSettings(flat),
                           ReadNotes(flat), NumbersLines(flat), OnGrid(flat)});
    }
    LayOutUnderOtherMetrics(layouts, dir);
    LayOutWithoutLeading(layouts, dir);
    return layouts;
}

std::vector<TRow> MeasureMerge(const std::vector<const TSourceLayout*>& sources, const std::vector<bool>& measured,
                               const TempDir& dir, bool visible) {
    const fs::path result = dir.Path("merged.doc");
    std::vector<std::string> paths;
    for (const TSourceLayout* source : sources) paths.push_back(source->path.string());
    MergeDocuments(paths, result.string(), visible);
    const TPdfDocument merged = ReadPdf(Pdf(result, dir, 600s), dir);
    std::vector<const TPdfDocument*> alone;
    for (const TSourceLayout* source : sources) alone.push_back(&source->alone);
    std::vector<size_t> starts = Starts(alone, merged);
    starts.push_back(merged.Pages());
    const bool endnotes =
        std::any_of(sources.begin(), sources.end(), [](const TSourceLayout* source) { return source->notes.endnotes; });
    const bool grid = std::any_of(sources.begin(), sources.end(), [](const TSourceLayout* source) { return source->onGrid; });
    std::vector<TRow> rows;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!measured[i]) continue;
        const TSourceLayout& source = *sources[i];
        const std::string firstMetrics = Setting(sources.front()->settings, Metrics);
        std::optional<TLook> underFirstMetrics;
        if (!source.otherMetrics.empty() && source.otherMetrics == firstMetrics)
            underFirstMetrics = Compare(source.underOtherMetrics, merged, starts[i], starts[i + 1], source.notes);
        rows.push_back({source.path.filename().string(), Compare(source.alone, merged, starts[i], starts[i + 1], source.notes),
                        Compare(source.alone, source.control, 0, source.control.Pages(), source.notes),
                        OtherSettings(source.settings, sources.front()->settings),
                        Setting(source.settings, Metrics) != firstMetrics, underFirstMetrics, source.notes.Any(),
                        source.numbersLines && std::any_of(sources.begin(), sources.begin() + static_cast<std::ptrdiff_t>(i),
                                                           [](const TSourceLayout* before) { return before->numbersLines; }),
                        i + 1 == sources.size() && endnotes});
        if (grid && source.withoutLeading.Pages())
            rows.back().withoutLeading = Compare(source.withoutLeading, merged, starts[i], starts[i + 1], source.notes);
    }
    return rows;
}

std::vector<TRow> Measure(const std::vector<fs::path>& sources, const TempDir& dir, bool visible) {
    std::vector<fs::path> distinct;
    for (const fs::path& source : sources)
        if (std::find(distinct.begin(), distinct.end(), source) == distinct.end()) distinct.push_back(source);
    const std::vector<TSourceLayout> layouts = LayOut(distinct, dir);
    std::vector<const TSourceLayout*> order;
    for (const fs::path& source : sources)
        order.push_back(&layouts[std::find(distinct.begin(), distinct.end(), source) - distinct.begin()]);
    const std::vector<TRow> rows = MeasureMerge(order, std::vector<bool>(order.size(), true), dir, visible);
    Print("", rows);
    return rows;
}

std::string Limit(const TRow& row) {
    if (!row.control.Kept()) return "the engine does not keep it alone";
    if (row.merged.MirroredOnly()) return "even pages mirrored by an earlier source's mirror margins";
    if (!row.merged.Kept() && row.otherMetrics)
        return "lines measured with the first source's font metrics, one for the whole Word file: " +
               std::string(UnderFirstMetrics(row) ? "" : "not ") + "as alone under those";
    if (!row.merged.Kept() && row.withoutLeading)
        return "lines without the fonts' external leading, as the engine reads a whole Word file with a section on a grid: " +
               std::string(row.withoutLeading->Kept() ? "" : "not ") + "as alone without it";
    if (!row.merged.Kept() && row.notes)
        return "notes numbered through the whole Word file and endnotes at its end: " +
               std::string(row.merged.NotesOnly() ? "" : "not ") + "off by its notes alone";
    if (!row.merged.Kept() && row.numbersLinesAfterAnother)
        return "line numbers counted on from an earlier source's: " + std::string(row.merged.NumbersOnly() ? "" : "not ") +
               "off by its numbers alone";
    if (!row.merged.Kept() && row.endnotesAfter)
        return "the Word file's endnotes at its end, after it: " + std::string(row.merged.PushedOnly() ? "" : "not ") +
               "off by its last lines pushed on alone";
    return "";
}

void Print(const std::string& title, const std::vector<TRow>& rows) {
    if (!title.empty()) std::printf("== %s\n", title.c_str());
    std::printf("%-40s %-20s %-20s\n", "source", "merged: pages runs", "alone via .doc");
    int inPlace = 0, runs = 0, kept = 0, held = 0;
    for (const TRow& row : rows) {
        // Where they may be why it is not kept.
        std::string settings;
        if (!row.merged.Kept())
            for (const std::string& name : row.otherSettings) settings += (settings.empty() ? "" : " ") + name;
        const std::string limit = Limit(row);
        std::printf("%-40s %-20s %-20s%s%s%s%s\n", row.name.c_str(), Cell(row.merged).c_str(), Cell(row.control).c_str(),
                    limit.empty() ? "" : "  (", limit.c_str(), limit.empty() ? "" : ")",
                    settings.empty() ? "" : ("  settings: " + settings).c_str());
        inPlace += row.merged.inPlace;
        runs += row.merged.runs;
        if (row.control.Kept()) {
            ++held;
            kept += row.merged.Kept() || row.merged.MirroredOnly();
        }
    }
    std::printf("runs in place in the merge: %d/%d; kept %d of the %d the engine keeps alone (* page sizes differ)\n",
                inPlace, runs, kept, held);
    std::fflush(stdout);
}

void ExpectKept(const std::vector<TRow>& rows) {
    for (const TRow& row : rows) {
        if (!row.control.Kept() || row.merged.MirroredOnly()) continue;
        if (!row.merged.Kept() && row.otherMetrics) {
            EXPECT_TRUE(UnderFirstMetrics(row))
                << row.name << ": " << Limit(row) << "; " << (row.underFirstMetrics ? row.underFirstMetrics->miss : row.merged.miss);
            continue;
        }
        if (!row.merged.Kept() && row.withoutLeading) {
            EXPECT_TRUE(row.withoutLeading->Kept()) << row.name << ": " << Limit(row) << "; " << row.withoutLeading->miss;
            continue;
        }
        if (!row.merged.Kept() && row.notes) {
            EXPECT_TRUE(row.merged.NotesOnly()) << row.name << ": " << Limit(row) << "; " << row.merged.miss;
            continue;
        }
        if (!row.merged.Kept() && row.numbersLinesAfterAnother) {
            EXPECT_TRUE(row.merged.NumbersOnly()) << row.name << ": " << Limit(row) << "; " << row.merged.miss;
            continue;
        }
        if (!row.merged.Kept() && row.endnotesAfter) {
            EXPECT_TRUE(row.merged.PushedOnly()) << row.name << ": " << Limit(row) << "; " << row.merged.miss;
            continue;
        }
        EXPECT_EQ(row.merged.pages, row.merged.pagesThere) << row.name << ": pages in the merge";
        EXPECT_TRUE(row.merged.sameSizes) << row.name << ": page sizes in the merge";
        EXPECT_GE(row.merged.inPlace * 100, row.merged.runs * 95)
            << row.name << ": " << row.merged.inPlace << " of " << row.merged.runs << " text runs in place; "
            << row.merged.miss;
    }
}

void SortByName(std::vector<fs::path>& files) {
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        const std::string x = a.filename().string(), y = b.filename().string();
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                            [](char c, char d) { return std::tolower(c) < std::tolower(d); });
    });
}

std::vector<fs::path> ManifestFiles(const fs::path& corpus, const std::vector<std::string>& folders) {
    std::vector<fs::path> files;
    std::ifstream manifest(corpus / "MANIFEST.tsv");
    for (std::string line; std::getline(manifest, line);)
        for (const std::string& folder : folders)
            if (line.rfind(folder + "/", 0) == 0) files.push_back(corpus / line.substr(0, line.find('\t')));
    SortByName(files);
    return files;
}
