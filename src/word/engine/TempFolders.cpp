#include "engine/TempFolders.h"

#include "engine/HeldFolders.h"
#include "uno/UnoText.h"

#include <rtl/digest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* PipeFolder = "/tmp";
constexpr const char* PipeNameFile = "/quirebind-pipe";  // in the profile

// The office names it by the MD5 of its profile's URL as UTF-16 code
// units, in hexadecimal without leading zeros.
String InstancePipeName(const String& profile) {
    const rtl::OUString url = FileUrl(profile);
    sal_uInt8 digest[RTL_DIGEST_LENGTH_MD5];
    rtl_digest_MD5(url.getStr(), static_cast<sal_uInt32>(url.getLength() * sizeof(sal_Unicode)), digest, sizeof digest);
    String name = "SingleOfficeIPC_";
    static const char digits[] = "0123456789abcdef";
    for (sal_uInt8 byte : digest) {
        if (byte >= 16) name += digits[byte >> 4];
        name += digits[byte & 15];
    }
    return name;
}

// As the module names its pipes; a record holding anything else is not
// taken for a socket's name.
bool IsPipeName(const String& name) {
    return name.starts_with("quirebind-") &&
           name.find_first_not_of("0123456789abcdef", std::strlen("quirebind-")) == String::npos;
}

String TempFolder() { return std::filesystem::temp_directory_path().string(); }

// The sockets of the pipes of a profile, told from the copies' folders by
// the record of its pipe.
void RemovePipesOf(const String& folder) {
    String pipeName;
    if (!(std::ifstream(folder + PipeNameFile) >> pipeName)) return;
    if (IsPipeName(pipeName)) RemoveSocket(PipeSocket(pipeName));
    try {
        RemoveSocket(PipeSocket(InstancePipeName(folder)));
    } catch (const Exception&) {
        // A path with no file URL has no office pipe either.
    }
}

class TCopiesFolder {
public:
    TCopiesFolder() : folder(MakeHeldFolder(TempFolder(), "quirebind-insert-")) {}
    ~TCopiesFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder.path, ignored);
    }
    TCopiesFolder(const TCopiesFolder&) = delete;
    TCopiesFolder& operator=(const TCopiesFolder&) = delete;

    const String& Path() const { return folder.path; }

private:
    THeldFolder folder;
};

}  // namespace

String PipeSocket(const String& pipeName) {
    return PipeFolder + ("/OSL_PIPE_" + std::to_string(getuid()) + "_" + pipeName);
}

std::vector<String> PipeSockets(const String& profile, const String& pipeName) {
    return {PipeSocket(pipeName), PipeSocket(InstancePipeName(profile))};
}

void RecordPipeName(const String& profile, const String& pipeName) {
    std::ofstream file(profile + PipeNameFile);
    file << pipeName;
    if (!file.flush()) throw Exception("cannot write in " + profile);
}

const String& CopiesFolder() {
    static const TCopiesFolder copies;
    return copies.Path();
}

void RemoveProfileIfAbandoned(const String& profile) { RemoveIfAbandoned(profile, RemovePipesOf); }

// A sweep that fails leaves things where they are; the engine starts anyway.
void RemoveDeadOwnersLeftovers() {
    try {
        RemoveAbandoned(TempFolder(), "quirebind-", RemovePipesOf);
    } catch (const std::exception&) {
        // The next engine's start sweeps again.
    }
}
