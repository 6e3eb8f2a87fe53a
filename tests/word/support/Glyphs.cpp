/*
 * Decodes UTF-8 and asks fontconfig about each complete character beyond ASCII, putting U+FFFD for
 * those in no font.
 */
#include "Glyphs.h"

#include <fontconfig/fontconfig.h>

#include <map>

namespace {

bool Drawable(char32_t c) {
    // Answers are kept for the life of the process, so a character's fonts are listed only once.
    static std::map<char32_t, bool> known;
    if (const auto found = known.find(c); found != known.end()) return found->second;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* characters = FcCharSetCreate();
    FcCharSetAddChar(characters, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool drawable = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcCharSetDestroy(characters);
    FcPatternDestroy(pattern);
    return known[c] = drawable;
}

}  // namespace

std::string MissingGlyphsAlike(const std::string& text) {
    std::string alike;
    for (size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // ASCII, and a sequence cut short by the text's end, is copied without asking.
        if (length == 1 || at + length > text.size()) {
            alike += text.substr(at, length);
            at += length;
            continue;
        }
        // The mask keeps the lead byte's own bits: for E2 82 AC it is 0x0F, and c goes from 0x2
        // through 0x82 to 0x20AC.
        char32_t c = lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        alike += Drawable(c) ? text.substr(at, length) : "\xEF\xBF\xBD";
        at += length;
    }
    return alike;
}
