#include "sources/FolderOrder.h"

#include "DocumentNames.h"
#include "posix/NameMatch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

// The names the run lists, as the program's scan finds them. Only regular
// files: anything else could hang an engine.
bool Document(const String& folder, const char* name) {
    if (!NameMatches(DocumentPattern, name) || IsOpenDocumentMark(name)) return false;
    struct stat status;
    return stat((folder + name).c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

std::vector<String> List(const String& folder) {
    std::vector<String> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir))
        if (Document(folder, entry->d_name)) names.push_back(folder + entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const String& a, const String& b) { return strcoll(a.c_str(), b.c_str()) < 0; });
    return names;
}

}  // namespace

std::vector<String> TFolderOrder::Next(const String& path, size_t count) {
    inserted.insert(path);
    const String its = path.substr(0, path.rfind('/') + 1);
    auto at = std::find(listed.begin(), listed.end(), path);
    if (its != folder || at == listed.end()) {
        folder = its;
        listed = List(folder);
        at = std::find(listed.begin(), listed.end(), path);
        if (at == listed.end()) return {};
    }
    std::vector<String> next;
    for (++at; at != listed.end() && next.size() < count; ++at)
        if (!inserted.count(*at)) next.push_back(*at);
    return next;
}
