/*
 * Answers questions about running processes from the text files and links under /proc. Searches by
 * command line and by parent start from a list of all process ids and read each process's own
 * files; the socket search matches the inodes that given processes hold against the kernel's
 * socket table. Processes may start or end between these steps, so each result is a snapshot, and
 * a process that has gone mostly reads as empty text.
 */
#include "Processes.h"

#include "Documents.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Only process entries in /proc have names that begin with a digit; the others, such as "net", are
// passed over.
std::vector<pid_t> AllProcesses() {
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator("/proc"))
        if (std::isdigit(static_cast<unsigned char>(entry.path().filename().c_str()[0])))
            pids.push_back(std::atoi(entry.path().filename().c_str()));
    return pids;
}

// The socket inodes that processes hold open, as "socket:[inode]" links.
std::set<std::string> SocketInodes(const std::vector<pid_t>& pids) {
    std::set<std::string> inodes;
    for (pid_t pid : pids) {
        std::error_code error;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            const std::string target = fs::read_symlink(fd.path(), error).string();
            // Keeps the bare number: "socket:[12345]" has 14 characters, so 5 are taken from
            // position 8.
            if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
        }
    }
    return inodes;
}

// A file of a process's /proc entry; nothing when the process ends while it
// is read (the read then fails with ESRCH).
std::string ProcessFile(pid_t pid, const char* name) {
    try {
        return Read("/proc/" + std::to_string(pid) + "/" + name);
    } catch (const std::ios_base::failure&) {
        return "";
    }
}

}  // namespace

bool Exists(pid_t pid) { return fs::exists("/proc/" + std::to_string(pid)); }

std::string CommandLine(pid_t pid) {
    std::string text = ProcessFile(pid, "cmdline");
    // Each argument in cmdline ends with a null byte, so the result has a blank at its end too:
    // "sleep", "5" becomes "sleep 5 ".
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

pid_t ParentOf(pid_t pid) {
    const std::string stat = ProcessFile(pid, "stat");
    // The program's name stands in brackets and may itself hold blanks or brackets, so fields are
    // counted from the last ")". In "42 (a b) S 7" it is at position 7, and 4 further on, past the
    // state letter, the parent's 7 begins.
    const size_t end = stat.rfind(')');
    return end == std::string::npos ? -1 : std::atoi(stat.c_str() + end + 4);
}

std::vector<pid_t> ProcessesWith(const std::string& text) {
    std::vector<pid_t> pids = AllProcesses();
    // The calling process is not left out: it is found too if its own command line holds text.
    std::erase_if(pids, [&](pid_t pid) { return CommandLine(pid).find(text) == std::string::npos; });
    return pids;
}

bool ProcessesUsing(const std::string& text) { return !ProcessesWith(text).empty(); }

std::vector<pid_t> Descendants(pid_t pid) {
    const auto all = AllProcesses();
    std::vector<pid_t> found = {pid};
    // The list grows while it is walked, so children come before grandchildren. It goes by index
    // because push_back may move the elements.
    for (size_t i = 0; i < found.size(); ++i)
        for (pid_t candidate : all)
            if (ParentOf(candidate) == found[i]) found.push_back(candidate);
    found.erase(found.begin());
    return found;
}

// /proc/net/unix: "Num RefCount Protocol Flags Type St Inode Path", state
// 01 being a listening socket.
std::vector<std::string> ListeningSockets(const std::vector<pid_t>& pids) {
    const std::set<std::string> held = SocketInodes(pids);
    std::vector<std::string> paths;
    std::istringstream table(Read("/proc/net/unix"));
    std::string line;
    // The first line holds the column titles.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string num, refs, protocol, flags, type, state, inode, path;
        fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path;
        // The table covers every process's sockets, so the inode ties a line to pids. The path is
        // empty for a socket bound to no name.
        if (flags == "00010000" && !path.empty() && held.count(inode)) paths.push_back(path);
    }
    return paths;
}

pid_t OfficeLauncher(const std::vector<pid_t>& pids) {
    for (pid_t pid : pids) {
        const std::string command = CommandLine(pid);
        // A process leads its group when its group id equals its own id.
        if (getpgid(pid) == pid && command.find(' ') == command.find(" -env:UserInstallation=")) return pid;
    }
    return -1;
}
