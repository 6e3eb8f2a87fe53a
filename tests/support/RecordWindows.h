// A window system made of records the test writes, for the window filter.
#pragma once

#include "WindowList.h"

#include <algorithm>

class RecordWindows : public TWindowSystem {
public:
    static constexpr HWND DesktopHandle = 1;
    std::vector<TWindowRecord> records;
    int enumerations = 0;  // one per detection

    std::vector<HWND> TopLevelWindows() override {
        ++enumerations;
        std::vector<HWND> handles;
        for (const auto& r : records) handles.push_back(r.Handle);
        return handles;
    }
    std::optional<TWindowRecord> Describe(HWND window) override {
        auto it = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.Handle == window; });
        if (it == records.end()) return std::nullopt;
        return *it;
    }
    HWND Desktop() override { return DesktopHandle; }
};
