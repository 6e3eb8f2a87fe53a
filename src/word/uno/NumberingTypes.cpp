#include "uno/NumberingTypes.h"

#include <com/sun/star/style/NumberingType.hpp>

#include <map>

sal_Int16 NumberingType(const std::string& format) {
    namespace type = css::style::NumberingType;
    static const std::map<std::string, sal_Int16> types = {{"1", type::ARABIC},
                                                           {"i", type::ROMAN_LOWER},
                                                           {"I", type::ROMAN_UPPER},
                                                           {"a", type::CHARS_LOWER_LETTER},
                                                           {"A", type::CHARS_UPPER_LETTER}};
    const auto found = types.find(format);
    return found == types.end() ? type::ARABIC : found->second;
}
