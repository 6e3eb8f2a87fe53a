#include "engine/EngineSettings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>

namespace {

// The content providers through which the engine reaches files and its own
// packages: the set replaces the installed one, which also has providers
// for HTTP, WebDAV, FTP, CMIS and GIO. A document can link pictures and
// stylesheets on any server, and the importers fetch them while they read,
// some (the HTML importer's stylesheets) whatever the engine's security
// settings; with no provider for a remote URL, nothing is fetched, at once,
// and the link stays a link. Nothing a merge reads or writes is remote.
// Blocking links from untrusted documents instead would also leave the
// pictures they link on this disk unloaded, and the export drops those.
constexpr std::pair<const char*, const char*> LocalProviders[] = {
    {"FileContentProvider", "file"},
    {"PackageContentProvider", "vnd.sun.star.pkg"},
    {"PackageContentProvider", "vnd.sun.star.zip"},
    {"TransientDocumentsContentProvider", "vnd.sun.star.tdoc"},
    {"HierarchyContentProvider", "vnd.sun.star.hier"},
    {"ExpandContentProvider", "vnd.sun.star.expand"},
    {"ExtensionContentProvider", "vnd.sun.star.extension"},
    {"ImageContentProvider", "vnd.libreoffice.image"},
};

String ProviderItems() {
    String items = R"(<item oor:path="/org.openoffice.ucb.Configuration/ContentProviders/Local/SecondaryKeys">)"
                   R"(<node oor:name="Office" oor:op="replace"><node oor:name="ProviderData">)";
    int n = 0;
    for (const auto& [service, scheme] : LocalProviders)
        items += R"(<node oor:name="Local)" + std::to_string(++n) + R"(" oor:op="replace">)" +
                 R"(<prop oor:name="ServiceName"><value>com.sun.star.ucb.)" + service + "</value></prop>" +
                 R"(<prop oor:name="URLTemplate"><value>)" + scheme + "</value></prop>" +
                 R"(<prop oor:name="Arguments"><value/></prop></node>)";
    return items + "</node></node></item>\n";
}

}  // namespace

// Copies of sources are stored on the way to the target, and a thumbnail
// of each would only cost time. A document stored keeps its links as it
// holds them, rather than rewritten relative to where it goes: an absolute
// link of a source stays as it was.
void WriteSettings(const String& profile) {
    const String user = profile + "/user";
    if (mkdir(user.c_str(), 0700) != 0) throw Exception("cannot create " + user + ": " + std::strerror(errno));
    std::ofstream file(user + "/registrymodifications.xcu");
    file << R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Save/Document"><prop oor:name="GenerateThumbnail" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Save/URL"><prop oor:name="FileSystem" oor:op="fuse"><value>false</value></prop></item>
)" << ProviderItems() << "</oor:items>\n";
    if (!file.flush()) throw Exception("cannot write the engine's settings in " + user);
}
