// libFuzzer target for the settings file parser: no input may crash it, and
// whatever it accepts must come back the same after formatting and parsing.
#include "RegistryFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const RegistryFile::TParseResult parsed = RegistryFile::Parse(bytes);
    if (!parsed.hive) return 0;
    for (const RegistryFile::TKey& key : parsed.hive->keys) {
        if (!RegistryFile::Writable(key.path)) return 0;
        for (const RegistryFile::TValue& value : key.values)
            if (!RegistryFile::Writable(value.name)) return 0;
    }
    const RegistryFile::TParseResult again = RegistryFile::Parse(RegistryFile::Format(*parsed.hive));
    if (!again.hive || !(*again.hive == *parsed.hive)) std::abort();
    return 0;
}
