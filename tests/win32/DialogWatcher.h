// Finds the dialog window (#32770) that this process opens and acts on it
// from a thread of its own, while the test's thread waits in the dialog.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

class DialogWatcher {
public:
    // action gets the dialog once it is visible; it runs on the watcher's
    // thread and must end the dialog (by posting or sending to it).
    explicit DialogWatcher(std::function<void(HWND)> action, std::chrono::milliseconds patience = std::chrono::seconds(20))
        : worker([this, action = std::move(action), patience] {
              const auto deadline = std::chrono::steady_clock::now() + patience;
              while (!stop && std::chrono::steady_clock::now() < deadline) {
                  if (const HWND dialog = Find()) {
                      found = true;
                      action(dialog);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~DialogWatcher() {
        stop = true;
        worker.join();
    }
    bool Found() const { return found; }

    // A visible dialog of this process other than except, or none.
    static HWND Find(HWND except = nullptr) {
        struct Search {
            DWORD process;
            HWND except;
            HWND found;
        } search{GetCurrentProcessId(), except, nullptr};
        EnumWindows(
            [](HWND window, LPARAM value) -> BOOL {
                auto* s = reinterpret_cast<Search*>(value);
                DWORD process = 0;
                GetWindowThreadProcessId(window, &process);
                wchar_t name[16] = L"";
                GetClassNameW(window, name, 16);
                if (process != s->process || window == s->except || !IsWindowVisible(window) || wcscmp(name, L"#32770") != 0)
                    return TRUE;
                s->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    // The dialog's own text and the texts of its child windows.
    static std::wstring Texts(HWND dialog) {
        std::wstring all;
        wchar_t text[512];
        GetWindowTextW(dialog, text, 512);
        all += text;
        EnumChildWindows(
            dialog,
            [](HWND child, LPARAM value) -> BOOL {
                wchar_t t[512] = L"";
                GetWindowTextW(child, t, 512);
                *reinterpret_cast<std::wstring*>(value) += std::wstring(L"\n") + t;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&all));
        return all;
    }

private:
    std::atomic<bool> stop{false};
    std::atomic<bool> found{false};
    std::thread worker;
};
