// Times the readiness check on a large folder against the least any scan
// can cost: reading the folder's names with readdir and sorting them as
// bytes. Both run on the same folder, warm, in turns; the medians count.
#include "Files.h"
#include "Lists.h"
#include "Toolkit.h"
#include "Unit1.h"
#include "VirtualClock.h"

#include <QLocale>

#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using TSteady = std::chrono::steady_clock;
constexpr int CheckDelayMs = 2000;
constexpr int Rounds = 7;

// Names of a folder a user might have: Latin and Cyrillic words in both
// cases, digits, blanks, hyphens and apostrophes, in no sorted order.
std::string DocumentName(unsigned i) {
    static const char* const words[] = {"отчёт", "Протокол", "договор", "Акт", "report", "Minutes", "draft",
                                        "ПИСЬМО", "o'neil", "year-end", "счёт", "Ёлка", "budget", "план"};
    static const char* const extensions[] = {".doc", ".DOC", ".doc", ".Doc"};
    std::uint32_t x = i * 2654435761u + 12345u;
    std::string name = words[x % std::size(words)];
    name += x % 3 ? " " : "-";
    name += words[(x >> 8) % std::size(words)];
    name += ' ' + std::to_string(x % 100000) + '-' + std::to_string(i);
    return name + extensions[(x >> 16) % std::size(extensions)];
}

void MakeFolder(const std::filesystem::path& folder, unsigned count) {
    for (unsigned i = 0; i < count; ++i) std::ofstream(folder / DocumentName(i));
}

// The floor: every name of the folder read and sorted byte-wise.
size_t BareReadAndSort(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) throw Exception("cannot open " + folder);
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names.size();
}

// Arms the check as a field change does and runs the clock to just before
// its tick, which the caller times.
void Arm(VirtualClock& clock, const std::string& folder, const std::string& result) {
    Form1->Edit1->SetText(folder);
    Form1->Edit2->SetText("");
    Form1->Edit2->SetText(result);
    clock.Advance(CheckDelayMs - 1);
    if (clock.NextTickIn() != 1) throw Exception("the check is not armed");
}

// The check's two parts on their own: the search with its tests of each
// entry, and the sort.
void SearchAndSort(const std::string& folder, double& search, double& sort) {
    auto start = TSteady::now();
    TStringList list;
    TSearchRec entry;
    if (FindFirst(folder + "*.doc", faReadOnly | faHidden | faSysFile | faVolumeID | faArchive, entry) == 0) {
        do list.Add(folder + entry.Name);
        while (FindNext(entry) == 0);
        FindClose(entry);
    }
    search = std::chrono::duration<double>(TSteady::now() - start).count();
    start = TSteady::now();
    list.Sort();
    sort = std::chrono::duration<double>(TSteady::now() - start).count();
}

double Seconds(TSteady::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int Run(VirtualClock& clock, const std::string& folder, unsigned count) {
    const std::string result = folder + "zz-result.doc";
    std::vector<double> bare, check, search, sort;
    for (int round = 0; round < Rounds; ++round) {
        auto start = TSteady::now();
        const size_t read = BareReadAndSort(folder);
        bare.push_back(Seconds(TSteady::now() - start));
        Arm(clock, folder, result);
        start = TSteady::now();
        clock.Advance(1);
        check.push_back(Seconds(TSteady::now() - start));
        SearchAndSort(folder, search.emplace_back(), sort.emplace_back());
        if (read != count || DocList->Count() != static_cast<int>(count)) {
            std::fprintf(stderr, "read %zu names, the check listed %d, of %u\n", read, DocList->Count(), count);
            return 1;
        }
    }
    const double b = Median(bare), c = Median(check);
    std::printf("%-8s %7u %16.1f %14.1f %9.1f %7.1f %6.2f\n", QLocale().name().toStdString().c_str(), count, b * 1e3,
                c * 1e3, Median(search) * 1e3, Median(sort) * 1e3, c / b);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned count = argc > 1 ? static_cast<unsigned>(std::stoul(argv[1])) : 100000;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string work = (std::filesystem::temp_directory_path() / "quirebind-scan-XXXXXX").string();
    if (!mkdtemp(work.data())) return 2;
    const std::filesystem::path folder = std::filesystem::path(work) / "docs", config = std::filesystem::path(work) / "config";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    MakeFolder(folder, count);
    VirtualClock& clock = InstallVirtualClock();
    int status = 1;
    {
        TApplication application(argc, argv);
        application.CreateForm(Form1);
        Form1->Show();
        status = Run(clock, folder.string() + "/", count);
    }
    std::filesystem::remove_all(work);
    return status;
}
