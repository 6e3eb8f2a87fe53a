#include "Clock.h"
#include "Toolkit.h"

TTimer::TTimer(TForm*)
    : source(Clock().CreateTickSource([this] {
          if (enabled && OnTimer) Application->Dispatch([this] { OnTimer(this); });
      })) {}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool on) {
    if (on == enabled) return;
    enabled = on;
    if (enabled)
        Restart();
    else
        source->Stop();
}

void TTimer::SetInterval(int ms) {
    if (ms == interval) return;
    interval = ms;
    if (enabled) Restart();
}

void TTimer::Restart() {
    if (interval > 0)
        source->Start(interval);
    else
        source->Stop();
}
