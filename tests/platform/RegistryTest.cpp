/*
 * Runs TRegistry against a real store file and compares the file, the folder's entries and the
 * raised errors with what each case expects. The fixture points XDG_CONFIG_HOME at a temporary
 * folder before each test; Put plants a store there, and Slurp and Entries look at the result.
 * Changes reach the file when the key is closed, so a test closes it before looking. Work that may
 * block, needs limits or other rights, or must run at the same time as other work goes into a
 * forked Child, which sends its error text back through a pipe.
 */
#include "Registry.h"
#include "RegistryFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <set>

#include <grp.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string Header = "Windows Registry Editor Version 5.00\n\n";
const String ConfigKey = "Software\\Quirebind\\config";
const std::string ConfigSection = "[HKEY_CURRENT_USER\\Software\\Quirebind\\config]\n";

// A file that can't be opened reads as empty text, so a comparison with non-empty text also proves
// that the file is there. Binary mode keeps the bytes as stored.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Copies the value, since a later setenv may invalidate the pointer. No value means unset, which
// differs from set but empty.
std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void SetEnv(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

// A body run in a forked process. Error() is what it raised, or empty.
class Child {
public:
    // The body starts as soon as the object is made, and the parent goes on without waiting. The
    // forked process never leaves this constructor: it ends in _exit below.
    explicit Child(const std::function<void()>& body) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error(std::strerror(errno));
        pid = fork();
        if (pid < 0) throw std::runtime_error(std::strerror(errno));
        if (pid == 0) {
            close(out[0]);
            std::string message;
            try {
                // No standard exception may leave the body, or it would unwind into the copy of
                // the test runner that the fork made. The prefixes let a test tell a registry
                // error from any other.
                body();
            } catch (const ERegistryException& e) {
                message = "ERegistryException: " + e.Message();
            } catch (const std::exception& e) {
                message = "other exception: " + std::string(e.what());
            }
            if (write(out[1], message.data(), message.size()) < 0) _exit(2);
            // _exit skips the exit handlers and buffered output inherited from the parent, which
            // would otherwise run or print a second time.
            _exit(0);
        }
        // The parent must give up its writing end, or the read loop in Error() would never see the
        // end of the pipe.
        close(out[1]);
        fd = out[0];
    }
    // Call it once: it waits for the child to finish, closes the pipe and collects the process.
    // Reading comes before waitpid so that a child with a message larger than the pipe holds can't
    // block for good.
    std::string Error() {
        std::string message;
        char buffer[4096];
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
            message.append(buffer, static_cast<size_t>(got));
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal, such as the one from alarm(), did not exit normally, so it
        // counts as an error even if it sent no text.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "the child ended with status " + std::to_string(status);
        return message;
    }

private:
    pid_t pid = -1;
    int fd = -1;
};

// Holds children until Open(), so that they start at once.
class Gate {
public:
    Gate() {
        if (pipe(fds) != 0) throw std::runtime_error(std::strerror(errno));
    }
    ~Gate() {
        close(fds[0]);
        // Open() leaves -1 here, so the descriptor isn't closed twice.
        if (fds[1] >= 0) close(fds[1]);
    }
    // For the children. Nothing is ever written to the pipe: the read returns when the last
    // writing end is closed. Each child inherits a copy of that end and must close it first, so
    // the gate opens only after each child has come here and the parent has called Open(). A child
    // forked while the gate exists that skips Wait() holds back the others until it ends.
    void Wait() {
        close(fds[1]);
        char c;
        // A signal can interrupt the read before the gate is open, so that case is tried again.
        while (read(fds[0], &c, 1) < 0 && errno == EINTR) {}
    }
    void Open() {
        close(fds[1]);
        fds[1] = -1;
    }

private:
    int fds[2];
};

// Counts the times a file of folder is replaced by another moved there.
class Replacements {
public:
    // Watching starts here, so earlier changes don't count. IN_MOVED_TO reports a rename into the
    // folder, not a write to a file in place. The descriptor doesn't block, which lets Count()
    // return once no events are waiting.
    Replacements(const fs::path& folder, std::string name) : fd(inotify_init1(IN_NONBLOCK)), name(std::move(name)) {
        if (fd < 0 || inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO) < 0)
            throw std::runtime_error(std::strerror(errno));
    }
    ~Replacements() { close(fd); }
    // Returns the total since construction, not since the last call: each call drains the waiting
    // events and adds to count.
    int Count() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // len is 0 for an event without a name. A name is padded with zeros, so it is
                // compared as a C string, not by len.
                count += event->len && name == event->name;
                // Events vary in length, so the next one begins after this one's name.
                at += sizeof(inotify_event) + event->len;
            }
        return count;
    }

private:
    int fd;
    std::string name;
    int count = 0;
};

// Lets the address space of this process grow by at most bytes more, so
// that reading without bound fails here instead of filling the machine.
void LimitGrowth(rlim_t bytes) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:")) {
            // VmSize is given in kB. With 100000 kB in use and 512 MiB allowed, the limit is
            // 102400000 + 536870912 = 639270912 bytes. The hard limit drops too, and an ordinary
            // process can't raise it again, so this belongs in a Child.
            const rlim_t now = std::stoull(line.substr(7)) * 1024;
            const rlimit limit{now + bytes, now + bytes};
            if (setrlimit(RLIMIT_AS, &limit) != 0) throw std::runtime_error("setrlimit failed");
            return;
        }
    throw std::runtime_error("no VmSize in /proc/self/status");
}

class RegistryTest : public ::testing::Test {
protected:
    // Must run before a test's first registry operation, since that is when the store's place is
    // decided.
    void SetUp() override { setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1); }
    void TearDown() override {
        SetEnv("XDG_CONFIG_HOME", savedConfig);
        SetEnv("HOME", savedHome);
    }
    fs::path Folder() const { return dir.Path("config") / "quirebind"; }
    fs::path Store() const { return Folder() / "registry.reg"; }
    // The temporary stream is closed at the end of the statement, so the text is in the file when
    // Put returns.
    void Put(const std::string& text) const {
        fs::create_directories(Folder());
        std::ofstream(Store(), std::ios::binary) << text;
    }
    // Lists everything in the folder, so that leftover temporary files and files set aside show
    // up. The folder must exist, or the iterator throws.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder())) names.insert(entry.path().filename().string());
        return names;
    }

    TempDir dir;
    // Both saved values are taken when the fixture is constructed, before SetUp changes the
    // environment, so TearDown restores what the test run started with.
    const std::optional<std::string> savedConfig = Env("XDG_CONFIG_HOME");
    const std::optional<std::string> savedHome = Env("HOME");
};

}  // namespace

TEST_F(RegistryTest, WritesTheExportFormatKeepingTheCaseFirstStored) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.OpenKey(ConfigKey));
    EXPECT_FALSE(fs::exists(Folder())) << "reading creates nothing";
    reg.CreateKey(ConfigKey);
    ASSERT_TRUE(reg.OpenKey("software\\QUIREBIND\\Config"));
    reg.WriteString("sour_path", "/home/user");
    reg.WriteString("dest_file", R"(C:\Документы\"итог".doc)");
    reg.WriteBool("save_config", true);
    // Rewrites two values under other spellings. Names are matched without case, so the file below
    // keeps the first spelling and the first place and takes the new data.
    reg.WriteString("SOUR_PATH", "/srv/$HOME;#%");
    reg.WriteBool("Save_Config", false);
    reg.WriteString("", "по умолчанию");
    reg.CloseKey();
    EXPECT_EQ(Slurp(Store()), Header + ConfigSection + R"("sour_path"="/srv/$HOME;#%"
"dest_file"="C:\\Документы\\\"итог\".doc"
"save_config"=dword:00000000
@="по умолчанию"

)");
    EXPECT_EQ(fs::status(Folder()).permissions(), fs::perms::owner_all);
    // The lock file stays after a save; a leftover temporary file would make the set differ.
    EXPECT_EQ(Entries(), (std::set<std::string>{"registry.reg", "registry.reg.lock"}));
}

TEST_F(RegistryTest, TheEnvironmentAtItsFirstOperationDecidesWhereTheStoreIs) {
    setenv("HOME", dir.Path("home").c_str(), 1);
    const fs::path fallback = dir.Path("home") / ".config/quirebind/registry.reg";
    const struct {
        std::optional<std::string> config;
        fs::path store;
    } cases[] = {
        {dir.Path("xdg").string(), dir.Path("xdg") / "quirebind/registry.reg"},
        {std::nullopt, fallback},
        {"", fallback},
        {"relative/config", fallback},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].store);
        SetEnv("XDG_CONFIG_HOME", cases[i].config);
        // Three cases share the fallback store, so a key of its own per case proves that this
        // round's save arrived there.
        const String key = "TKey" + std::to_string(i);
        TRegistry reg;
        reg.CreateKey(key);
        // The variable changes between the first operation and the save. The save must still go to
        // the first place, and so must the open after it.
        SetEnv("XDG_CONFIG_HOME", dir.Path("elsewhere").string());
        reg.CloseKey();
        EXPECT_NE(Slurp(cases[i].store).find("[HKEY_CURRENT_USER\\" + key + "]\n"), std::string::npos);
        EXPECT_TRUE(reg.OpenKey(key));
    }
    EXPECT_FALSE(fs::exists(dir.Path("elsewhere")));
    EXPECT_FALSE(fs::exists("relative")) << "a relative XDG_CONFIG_HOME is ignored";
}

// read raises ERegistryException whose message names the value.
template <class Read>
void ExpectErrorNaming(const String& name, Read read) {
    // Another type of exception isn't caught here and fails the test through the framework.
    try {
        read();
        ADD_FAILURE() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_NE(e.Message().find(name), std::string::npos) << e.Message();
    }
}

TEST_F(RegistryTest, ReadStringReturnsTextUpToItsZeroAndRefusesOtherTypesWithData) {
    Put(Header + ConfigSection + R"("text"="Привет"
"empty"=""
"no data"=hex(1):
"zero inside"=hex(1):61,00,00,00,62,00,00,00
"expand"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00
"no data binary"=hex:
"flag"=dword:00000001
"blob"=hex:01
"multi"=hex(7):61,00,00,00,00,00
"Ёлка"="ok"
)");
    // Missing values and values without data read as "", whatever their type. With data, only the
    // two text types are read: "%HOME%" comes back unexpanded, and multi is refused although its
    // data is text too. The last case shows that ignoring case holds for Cyrillic names as well.
    const struct {
        String name;
        std::optional<String> text;  // none: raises
    } cases[] = {
        {"missing", ""},         {"text", "Привет"},      {"TEXT", "Привет"}, {"empty", ""},
        {"no data", ""},         {"zero inside", "a"},    {"expand", "%HOME%"}, {"no data binary", ""},
        {"flag", std::nullopt},  {"blob", std::nullopt},  {"multi", std::nullopt}, {"ёЛКА", "ok"},
    };
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ConfigKey));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) {
            EXPECT_EQ(reg.ReadString(c.name), *c.text);
            continue;
        }
        ExpectErrorNaming(c.name, [&] { reg.ReadString(c.name); });
    }
}

TEST_F(RegistryTest, ReadBoolNeedsAFourByteDword) {
    Put(Header + ConfigSection + R"("on"=dword:00000001
"off"=dword:00000000
"high"=dword:80000000
"second byte"=dword:00000100
"text"="1"
"qword"=hex(b):01,00,00,00,00,00,00,00
"short"=hex(4):01
"binary"=hex:01,00,00,00
)");
    // Any nonzero dword is true: 00000100 has a zero low byte and would read as false if just that
    // byte were looked at. Type and size both count, so binary data of four bytes and a dword of
    // one byte raise. A missing value raises as well, unlike in ReadString.
    const struct {
        String name;
        std::optional<bool> flag;  // none: raises
    } cases[] = {
        {"on", true},           {"ON", true},           {"off", false},         {"high", true},
        {"second byte", true},  {"missing", std::nullopt}, {"text", std::nullopt}, {"qword", std::nullopt},
        {"short", std::nullopt}, {"binary", std::nullopt},
    };
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ConfigKey));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.flag) {
            EXPECT_EQ(reg.ReadBool(c.name), *c.flag);
            continue;
        }
        ExpectErrorNaming(c.name, [&] { reg.ReadBool(c.name); });
    }
}

TEST_F(RegistryTest, KeysExistWithASectionOfTheirOwnOrOfAKeyBelow) {
    TRegistry reg;
    EXPECT_THROW(reg.ReadString("a"), ERegistryException) << "no key is open";
    EXPECT_THROW(reg.WriteBool("a", true), ERegistryException) << "no key is open";
    EXPECT_FALSE(fs::exists(Store()));
    // Just this one key gets a section; "Software" and "Software\A" exist below only because it
    // lies under them.
    reg.CreateKey("Software\\A\\B");
    const struct {
        String path;
        bool exists;
    } cases[] = {
        {"Software", true},  {"software\\a", true},   {"Software\\A\\B", true},  {"\\Software\\A\\B\\", true},
        {"", true},          {"Software\\A\\C", false}, {"Software\\AB", false}, {"Soft", false},
        {"Software\\\\A", false}, {"Software\\A\\B\\C", false},
    };
    // Paths match by whole parts: "Soft" begins the stored path as text but names no key.
    // Backslashes at either end are ignored, while an empty part in the middle matches nothing.
    for (const auto& c : cases) EXPECT_EQ(reg.OpenKey(c.path), c.exists) << c.path;

    ASSERT_TRUE(reg.OpenKey("Software\\A"));
    EXPECT_FALSE(reg.OpenKey("Missing"));
    reg.WriteBool("kept", true);  // a failed open left Software\A current
    // The key exists already in another spelling, so no second section appears below. Software\A
    // got its own section through the write above, and it follows the older one.
    reg.CreateKey("SOFTWARE\\a\\b");
    EXPECT_THROW(reg.CreateKey("Software\\\\Empty"), ERegistryException);
    reg.CloseKey();
    EXPECT_EQ(
        Slurp(Store()),
        Header +
            "[HKEY_CURRENT_USER\\Software\\A\\B]\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"kept\"=dword:00000001\n\n");
    // CloseKey leaves no current key, so even a value just saved can't be read until a key is
    // opened again.
    EXPECT_THROW(reg.ReadBool("kept"), ERegistryException);
}

TEST_F(RegistryTest, KeysAndValuesItDoesNotKnowAreKeptInTheirOrder) {
    // An export in UTF-16 with CRLF that holds the config key twice, in different spellings and
    // with another key between them.
    const std::u16string exported =
        u"\xFEFFWindows Registry Editor Version 5.00\r\n\r\n; exported by hand\r\n"
        u"[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n\"x\"=hex(b):01,02,03,04,05,06,07,08\r\n\r\n"
        u"[HKEY_CURRENT_USER\\Software\\Quirebind\\config]\r\n@=\"по умолчанию\"\r\n\"dest_file\"=\"old\"\r\n"
        u"\"list\"=hex(7):61,00,00,00,\\\r\n  00,00\r\n\r\n"
        u"[HKEY_CURRENT_USER\\Software\\Quirebind\\config\\Sub]\r\n\"z\"=dword:00000007\r\n\r\n"
        u"[hkey_current_user\\software\\quirebind\\CONFIG]\r\n\"DEST_FILE\"=\"older\"\r\n\"extra\"=hex:00\r\n";
    std::string bytes;
    for (char16_t unit : exported) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    Put(bytes);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ConfigKey));
    EXPECT_EQ(reg.ReadString("dest_file"), "older") << "a later section of the same key wins, as on import";
    reg.WriteString("Dest_File", "new");
    reg.WriteBool("flag", true);
    reg.CloseKey();
    // The save writes UTF-8 with plain line ends and without the comment line. Both config
    // sections are merged at the place of the first: DEST_FILE updates dest_file where it stood,
    // extra joins at the end, and the new flag comes after it. The other root key and the subkey
    // stay as they were.
    EXPECT_EQ(Slurp(Store()), Header + R"([HKEY_LOCAL_MACHINE\Software\Other]
"x"=hex(b):01,02,03,04,05,06,07,08

[HKEY_CURRENT_USER\Software\Quirebind\config]
@="по умолчанию"
"dest_file"="new"
"list"=hex(7):61,00,00,00,00,00
"extra"=hex:00
"flag"=dword:00000001

[HKEY_CURRENT_USER\Software\Quirebind\config\Sub]
"z"=dword:00000007

)");
}

TEST_F(RegistryTest, AwkwardNamesAndTextsComeBackAsWritten) {
    std::string longText;
    while (longText.size() < 100000) longText += "жx\"\\;%$#";
    const struct {
        String name;
        String text;
    } cases[] = {
        {"Путь", R"(C:\Документы\отчёт.doc)"},
        {"quote\"d", "say \"hi\""},
        {"back\\slash", "\\\\server\\share\\"},
        {"$;#%", "$HOME;#%PATH%"},
        {"lines", "a\nb\r\nc"},
        {"long", longText},
        {"emoji 😀", "😀"},
        {"", "default"},
        {"[section]", "[x]"},
    };
    {
        TRegistry writer;
        writer.CreateKey(ConfigKey);
        ASSERT_TRUE(writer.OpenKey(ConfigKey));
        for (const auto& c : cases) writer.WriteString(c.name, c.text);
        writer.CloseKey();
        const std::string before = Slurp(Store());
        ASSERT_TRUE(writer.OpenKey(ConfigKey));
        // Line breaks, a zero and broken UTF-8 are refused in names, though the "lines" case above
        // stores line breaks in a text. The length 3 keeps the zero inside the String.
        for (const String& name : {String("a\nb"), String("a\rb"), String("a\0b", 3), String("\xC3")}) {
            EXPECT_THROW(writer.WriteString(name, "x"), ERegistryException) << name;
        }
        writer.CloseKey();
        // The refused writes must leave no trace, even after the key is closed.
        EXPECT_EQ(Slurp(Store()), before);
    }
    // A new object has nothing in memory, so these texts come from the file.
    TRegistry reader;
    ASSERT_TRUE(reader.OpenKey(ConfigKey));
    for (const auto& c : cases) EXPECT_EQ(reader.ReadString(c.name), c.text) << c.name;
    const auto parsed = RegistryFile::Parse(Slurp(Store()));
    ASSERT_TRUE(parsed.hive) << parsed.error;
    // As many values as cases means that no two names were taken for the same one.
    EXPECT_EQ(parsed.hive->keys.at(0).values.size(), std::size(cases));
}

TEST_F(RegistryTest, AnUnreadableFileIsMovedAsideAndNeverOverwritten) {
    // The name carries eight and six digits and may end in a further number.
    const std::regex asideName(R"(registry\.reg\.corrupt-\d{8}-\d{6}(-\d+)?)");
    const std::string cases[] = {
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Quirebind\\config]\n\"save_config\"=dword:00000001\n",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
        Header + ConfigSection + "\"save_config\"=dword:00000001\n\"blob\"=hex:01,02,\\\n",
    };
    // The damage may be met first by OpenKey or by CreateKey; either way the file has to be set
    // aside before the save replaces it.
    for (const bool metByWrite : {false, true}) {
        for (const std::string& text : cases) {
            SCOPED_TRACE(text + (metByWrite ? " (met by a write)" : " (met by a read)"));
            // Starts each round with an empty folder, so that exactly one file set aside can be
            // expected.
            fs::remove_all(Folder());
            Put(text);
            TRegistry reg;
            if (!metByWrite) {
                EXPECT_FALSE(reg.OpenKey(ConfigKey));
            }
            reg.CreateKey(ConfigKey);
            ASSERT_TRUE(reg.OpenKey(ConfigKey));
            reg.WriteBool("save_config", false);
            reg.CloseKey();
            EXPECT_EQ(Slurp(Store()), Header + ConfigSection + "\"save_config\"=dword:00000000\n\n");
            std::vector<std::string> aside;
            for (const std::string& name : Entries())
                if (name.starts_with("registry.reg.corrupt")) aside.push_back(name);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(std::regex_match(aside[0], asideName)) << aside[0];
            // What was set aside holds the same bytes as before, so the user's data can still be
            // recovered by hand.
            EXPECT_EQ(Slurp(Folder() / aside[0]), text);
        }
    }
    // The folder still holds the file set aside in the last round, the one with cases[2]. Here a
    // read alone meets the damage, and both must remain.
    Put("second damage");
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(ConfigKey));
    std::multiset<std::string> asideTexts;
    for (const std::string& name : Entries())
        if (name.starts_with("registry.reg.corrupt")) asideTexts.insert(Slurp(Folder() / name));
    EXPECT_EQ(asideTexts, (std::multiset<std::string>{cases[2], "second damage"})) << "one set aside before is kept";
}

// Only a regular file of sane size is read; anything else at the store's
// path loads nothing and is replaced by a file at the next save, never
// written through. One child each, bound in time and memory, so that a read
// that blocks or never ends fails its case.
TEST_F(RegistryTest, OnlyARegularFileOfSaneSizeIsReadAndTheNextSaveReplacesAnythingElse) {
    const std::string stored = Header + ConfigSection + "\"sour_path\"=\"/stored\"\n";
    // The text alone is 1 MiB, so with the header and names around it the file is over the limit
    // though well formed.
    const std::string huge = Header + ConfigSection + "\"sour_path\"=\"" + std::string(1 << 20, 'h') + "\"\n";
    const fs::path target = dir.Path("target.reg"), folder = dir.Path("folder");
    // An empty read means that the key was not found. A link to a regular file is followed for
    // reading, yet the save replaces the link itself. Only the oversized regular file is moved
    // aside; the FIFO and the links are not kept.
    const struct {
        const char* what;
        std::function<void()> make;
        std::string read;  // sour_path as the first read found it
        bool movedAside;
    } cases[] = {
        {"a FIFO", [&] { mkfifo(Store().c_str(), 0600); }, "", false},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", Store()); }, "", false},
        {"a link to a folder", [&] { fs::create_symlink(folder, Store()); }, "", false},
        {"a link to a file", [&] { fs::create_symlink(target, Store()); }, "/stored", false},
        {"a file of more than 1 MiB", [&] { Put(huge); }, "", true},
    };
    fs::create_directory(folder);
    std::ofstream(target) << stored;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        c.make();
        const fs::path report = dir.Path("read");
        Child child([&] {
            // If opening or reading the store blocks, the signal ends the child after 10 seconds,
            // and Error() reports its status instead of the test hanging.
            alarm(10);
            LimitGrowth(512 << 20);
            TRegistry reg;
            const std::string read = reg.OpenKey(ConfigKey) ? reg.ReadString("sour_path") : "(no key)";
            reg.CreateKey(ConfigKey);
            if (!reg.OpenKey(ConfigKey)) throw std::runtime_error("the key is missing");
            reg.WriteString("sour_path", "/saved");
            reg.CloseKey();
            // Child carries back errors only, so the value read goes through a file outside the
            // store's folder.
            std::ofstream(report) << read;
        });
        EXPECT_EQ(child.Error(), "");
        EXPECT_EQ(Slurp(report), c.read.empty() ? "(no key)" : c.read);
        // Read only once it is a file: anything else could block or never end.
        const bool file = fs::is_regular_file(fs::symlink_status(Store()));
        EXPECT_TRUE(file);
        if (file) {
            EXPECT_EQ(Slurp(Store()), Header + ConfigSection + "\"sour_path\"=\"/saved\"\n\n");
        }
        std::vector<std::string> aside;
        for (const std::string& name : Entries())
            if (name.starts_with("registry.reg.corrupt")) aside.push_back(Slurp(Folder() / name));
        EXPECT_EQ(aside, c.movedAside ? std::vector<std::string>{huge} : std::vector<std::string>{});
    }
    EXPECT_EQ(Slurp(target), stored) << "a link is replaced, what it points to never written";
    EXPECT_TRUE(fs::is_empty(folder));
}

// As the program uses it: the store is read once, at the first operation,
// and saved once, when the key is closed, whether or not the key was there.
TEST_F(RegistryTest, ReadOnceAtTheFirstOperationAndSavedOnceWhenTheKeyIsClosed) {
    for (const bool keyThere : {true, false}) {
        SCOPED_TRACE(keyThere ? "key there" : "no key yet");
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        if (keyThere) Put(Header + ConfigSection + "\"save_config\"=dword:00000001\n\"sour_path\"=\"/old\"\n");
        TRegistry reg;
        reg.SetRootKey(TRootKey::HKEY_CURRENT_USER);
        if (keyThere) {
            ASSERT_TRUE(reg.OpenKey(ConfigKey));
            // With the file gone, the reads that follow can be answered only from what OpenKey
            // loaded.
            fs::remove(Store());
            EXPECT_TRUE(reg.ReadBool("save_config")) << "what was read stays, whatever the file does";
            EXPECT_EQ(reg.ReadString("sour_path"), "/old");
            reg.CloseKey();
            EXPECT_FALSE(fs::exists(Store())) << "reading saves nothing";
        }
        // The store is absent here in both rounds, so the file expected at the end holds just what
        // this block writes, in the order written.
        Replacements replaced(Folder(), "registry.reg");
        if (!reg.OpenKey(ConfigKey)) {
            reg.CreateKey(ConfigKey);
            ASSERT_TRUE(reg.OpenKey(ConfigKey));
        }
        reg.WriteString("sour_path", "/src/");
        reg.WriteString("dest_file", "/out/all.doc");
        for (const char* flag : {"save_config", "shutdown_on_complite", "show_ms_word", "dnot_close_ms_word"})
            reg.WriteBool(flag, true);
        EXPECT_EQ(replaced.Count(), 0) << "nothing is saved while the key is open";
        reg.CloseKey();
        // Eight changes at most, counting the new key, end in a single rename over the store.
        EXPECT_EQ(replaced.Count(), 1);
        EXPECT_EQ(Slurp(Store()), Header + ConfigSection +
                                      "\"sour_path\"=\"/src/\"\n\"dest_file\"=\"/out/all.doc\"\n"
                                      "\"save_config\"=dword:00000001\n\"shutdown_on_complite\"=dword:00000001\n"
                                      "\"show_ms_word\"=dword:00000001\n\"dnot_close_ms_word\"=dword:00000001\n\n");
    }
}

TEST_F(RegistryTest, AFailedSaveRaisesTheSystemsReasonAndLeavesTheOldFile) {
    // The long value makes any new store larger than the 1024 bytes allowed in the last case, even
    // when the operation adds just an empty key.
    const std::string old = Header + ConfigSection + "\"dest_file\"=\"" + std::string(2000, 'd') + "\"\n\n";
    const bool root = geteuid() == 0;
    const struct {
        const char* what;
        bool lockFileExists;
        bool readOnly;
        rlim_t fileSizeLimit;  // 0: none
        int error;
    } cases[] = {
        {"read-only folder", false, true, 0, EACCES},
        {"read-only folder, lock file there", true, true, 0, EACCES},
        {"disk full (file size limit)", true, false, 1024, EFBIG},
    };
    // One operation changes the keys and the other a value; either of their calls may raise the
    // error.
    const std::function<void(TRegistry&)> operations[] = {
        [](TRegistry& reg) {
            reg.CreateKey(ConfigKey + "\\new");
            reg.CloseKey();
        },
        [](TRegistry& reg) {
            if (!reg.OpenKey(ConfigKey)) throw std::runtime_error("the key is missing");
            reg.WriteString("sour_path", std::string(3000, 's'));
            reg.CloseKey();
        },
    };
    // After dropping root the child is an ordinary user and must still be able to pass through the
    // temporary folder to reach the store.
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.Path("config"));
        Put(old);
        if (c.lockFileExists) std::ofstream(Folder() / "registry.reg.lock").flush();
        // The files themselves are open to all, so in the read-only cases it is the folder's
        // permissions that make the save fail.
        for (const auto& file : fs::directory_iterator(Folder())) fs::permissions(file, fs::perms(0666));
        fs::permissions(dir.Path("config"), fs::perms(0755));
        fs::permissions(Folder(), fs::perms(c.readOnly ? 0555 : 0755));
        const auto before = Entries();
        for (const auto& operation : operations) {
            // The limits and the change of user can't be undone, so each operation gets a process
            // of its own. Groups are dropped before the user, since after setuid the right to
            // change them is gone.
            Child child([&] {
                if (c.fileSizeLimit) {
                    // By default this signal kills the process at the size limit. Ignored, it lets
                    // the write fail with EFBIG, which the test then looks for by its text.
                    signal(SIGXFSZ, SIG_IGN);
                    const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
                    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
                }
                // Root passes permission checks, so it writes as nobody.
                if (c.readOnly && root && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                    throw std::runtime_error("cannot drop privileges");
                TRegistry reg;
                operation(reg);
            });
            const std::string error = child.Error();
            EXPECT_TRUE(error.starts_with("ERegistryException: ")) << error;
            EXPECT_NE(error.find(std::strerror(c.error)), std::string::npos) << error;
        }
        EXPECT_EQ(Slurp(Store()), old);
        EXPECT_EQ(Entries(), before) << "no temporary file is left";
        // Makes the folder writable again so that its files can be removed before the next case.
        fs::permissions(Folder(), fs::perms::owner_all);
    }
}

TEST_F(RegistryTest, AFolderPathThroughAFileRaisesItsReason) {
    dir.Write("plain", "not a folder");
    setenv("XDG_CONFIG_HOME", dir.Path("plain").c_str(), 1);
    TRegistry reg;
    // Reading through a path that can't exist just finds no key; the error comes with the attempt
    // to save.
    EXPECT_FALSE(reg.OpenKey(ConfigKey));
    try {
        reg.CreateKey(ConfigKey);
        reg.CloseKey();
        ADD_FAILURE() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_NE(e.Message().find(std::strerror(ENOTDIR)), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Slurp(dir.Path("plain")), "not a folder");
}

// Two writers save their own value many times at once while a reader
// reads the store afresh again and again: with a lost update or a torn file
// a value would go back.
TEST_F(RegistryTest, ProcessesSavingAtOnceKeepEachOthersValues) {
    {
        // No CloseKey here: the writers fail unless the key is in the file, so the end of this
        // scope has to save it.
        TRegistry reg;
        reg.CreateKey(ConfigKey);
    }
    // The lambdas below use this without capturing it, which works because it is a const int with
    // a constant value.
    const int writes = 40;
    Gate gate;
    const auto writer = [&](const String& name) {
        // Copies name, because the parameter is gone by the time the child runs the body.
        return [&gate, name] {
            gate.Wait();
            TRegistry reg;
            for (int i = 1; i <= writes; ++i) {
                // Each round opens, changes one value and saves, so the two writers keep replacing
                // a file that the other has just changed.
                if (!reg.OpenKey(ConfigKey)) throw std::runtime_error("the key is missing");
                reg.WriteString(name, std::to_string(i));
                reg.CloseKey();
            }
        };
    };
    const auto reader = [&gate] {
        gate.Wait();
        int last[2] = {0, 0};
        // Ends the loop if a writer stops early; the final values are checked after it by the
        // parent.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((last[0] < writes || last[1] < writes) && std::chrono::steady_clock::now() < deadline) {
            // A new object each time, so that the values come from the file and not from memory.
            TRegistry reg;
            if (!reg.OpenKey(ConfigKey)) throw std::runtime_error("the key is missing");
            for (int k = 0; k < 2; ++k) {
                const String text = reg.ReadString(k ? "b" : "a");
                // A value not yet written reads as "" and counts as 0. Writers count upwards, so
                // with a at 7, a later 6 means that b saved over it with older contents.
                const int seen = text.empty() ? 0 : std::stoi(text);
                if (seen < last[k])
                    throw std::runtime_error(std::string(k ? "b" : "a") + " went back from " + std::to_string(last[k]) +
                                             " to " + text);
                last[k] = seen;
            }
        }
    };
    // All three are forked before the gate opens, and each waits in its body until then.
    Child a(writer("a")), b(writer("b")), watcher(reader);
    gate.Open();
    EXPECT_EQ(a.Error(), "");
    EXPECT_EQ(b.Error(), "");
    EXPECT_EQ(watcher.Error(), "");

    const auto parsed = RegistryFile::Parse(Slurp(Store()));
    ASSERT_TRUE(parsed.hive) << parsed.error;
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ConfigKey));
    // Each writer's last number must survive the other's saves.
    EXPECT_EQ(reg.ReadString("a"), std::to_string(writes));
    EXPECT_EQ(reg.ReadString("b"), std::to_string(writes));
    // A file set aside as unreadable would show here, so this also proves that no process took a
    // half-written store for damage.
    EXPECT_EQ(Entries(), (std::set<std::string>{"registry.reg", "registry.reg.lock"}));
}
