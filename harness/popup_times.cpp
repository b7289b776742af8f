// Watches the display for pop-up windows (override-redirect top-levels such as a hint) and prints
// when each one is mapped and unmapped, in milliseconds of the realtime clock, as the X events
// arrive: precise enough to time a hint, which polling from a script is not.
// Usage: harness_popup_times <seconds>. Prints "ready" once it watches, then "map|unmap <ms>
// <window>".
#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <set>

namespace {

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: harness_popup_times <seconds>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "harness_popup_times: no display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    const long long end = NowMs() + std::atoll(argv[1]) * 1000;
    std::set<Window> popUps; // mapped now
    pollfd watched{ConnectionNumber(display), POLLIN, 0};
    for (long long now = NowMs(); now < end; now = NowMs()) {
        if (XPending(display) == 0) {
            poll(&watched, 1, int(end - now));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        const long long at = NowMs();
        if (event.type == MapNotify && event.xmap.override_redirect) {
            popUps.insert(event.xmap.window);
            std::printf("map %lld 0x%lx\n", at, event.xmap.window);
        } else if (event.type == UnmapNotify && popUps.erase(event.xunmap.window) > 0) {
            std::printf("unmap %lld 0x%lx\n", at, event.xunmap.window);
        }
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
