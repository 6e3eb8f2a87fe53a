#include "uno/UnoText.h"

#include <com/sun/star/uno/Exception.hpp>
#include <cppuhelper/exc_hlp.hxx>
#include <rtl/textcvt.h>

#include <cstring>
#include <filesystem>

using rtl::OUString;
using rtl::OString;

OUString ToUno(const String& text) {
    OUString converted;
    const sal_uInt32 strict = RTL_TEXTTOUNICODE_FLAGS_UNDEFINED_ERROR | RTL_TEXTTOUNICODE_FLAGS_MBUNDEFINED_ERROR |
                              RTL_TEXTTOUNICODE_FLAGS_INVALID_ERROR;
    if (!rtl_convertStringToUString(&converted.pData, text.data(), static_cast<sal_Int32>(text.size()),
                                    RTL_TEXTENCODING_UTF8, strict))
        throw Exception("the text is not valid UTF-8: " + text);
    return converted;
}

String FromUno(const OUString& text) {
    const OString utf8 = OUStringToOString(text, RTL_TEXTENCODING_UTF8);
    return String(utf8.getStr(), static_cast<size_t>(utf8.getLength()));
}

OUString FileUrl(const String& path) {
    if (path.empty()) throw Exception("the file name is empty");
    static constexpr char Hex[] = "0123456789ABCDEF";
    String url = "file://";
    char previous = '\0';
    for (const char c : std::filesystem::absolute(path).string()) {
        if (c == '/' && previous == '/') continue;
        previous = c;
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           (c != '\0' && std::strchr("!$&'()*+,-./:;=@_~", c));
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += Hex[byte >> 4];
            url += Hex[byte & 0x0F];
        }
    }
    return OUString::createFromAscii(url.c_str());
}

String CaughtUnoError() {
    const css::uno::Any caught = cppu::getCaughtException();
    const String type = FromUno(caught.getValueTypeName());
    css::uno::Exception exception;
    if (!(caught >>= exception) || exception.Message.isEmpty()) return type;
    return type + ": " + FromUno(exception.Message);
}
