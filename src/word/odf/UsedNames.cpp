#include "odf/UsedNames.h"

std::string TUsedNames::Claim(const std::string& name, const std::set<std::string>& own) {
    std::string claimed = name;
    if (used.count(name)) {
        int& suffix = next.try_emplace(name, 2).first->second;
        do claimed = name + "_" + std::to_string(suffix++);
        while (used.count(claimed) || own.count(claimed));
    }
    used.insert(claimed);
    return claimed;
}
