#include "odf/UsedNames.h"

namespace {

constexpr size_t WordLength = 40;

// The first count characters of a UTF-8 name.
std::string FirstCharacters(const std::string& name, size_t count) {
    size_t at = 0;
    for (size_t characters = 0; at < name.size() && characters < count; ++characters)
        do ++at;
        while (at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80);
    return name.substr(0, at);
}

}  // namespace

std::string TUsedNames::Claim(const std::string& name, const std::set<std::string>& own) {
    std::string claimed = name;
    if (used.count(name)) {
        int& suffix = next.try_emplace(name, 2).first->second;
        do {
            const std::string ending = '_' + std::to_string(suffix++);
            claimed = FirstCharacters(name, WordLength - ending.size()) + ending;
        } while (used.count(claimed) || own.count(claimed));
    }
    used.insert(claimed);
    return claimed;
}

TNameChanges TUsedNames::ClaimEach(const std::set<std::string>& names, const std::set<std::string>& own) {
    TNameChanges changes;
    for (const std::string& name : names)
        if (std::string claimed = Claim(name, own); claimed != name) changes[name] = std::move(claimed);
    return changes;
}

void Rename(pugi::xml_attribute attribute, const TNameChanges& changes, const std::string& prefix) {
    const std::string value = attribute.value();
    if (value.rfind(prefix, 0) != 0) return;
    const auto found = changes.find(value.substr(prefix.size()));
    if (found != changes.end()) attribute.set_value((prefix + found->second).c_str());
}
