// Sort keys of the text lists' order: compared as bytes, keys order texts
// as the user's locale collates them with case ignored (digits as
// characters), exactly as QCollator compares them for that locale. Texts
// that begin alike up to a "/" order as the rest of them do: "/" starts no
// contraction and carries the lowest weights, so a shared folder part
// needs no key.
#pragma once

#include <QStringView>

#include <string>

struct UCollator;

class TSortKeys {
public:
    // For the default locale at the time of construction.
    TSortKeys();
    // A copy of its own, for another thread.
    TSortKeys(const TSortKeys& other);
    ~TSortKeys();
    TSortKeys& operator=(const TSortKeys&) = delete;

    // Appends the key of text to out.
    void Append(QStringView text, std::string& out) const;

private:
    // ICU's collator of the locale; none for the C locale, which compares
    // case-folded UTF-16 units.
    UCollator* collator = nullptr;
};
