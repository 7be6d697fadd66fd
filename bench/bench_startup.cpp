// Prints how long the editor takes from being started to its window on the screen, beside a bare
// Qt window (a QMainWindow holding a QTableView, built in the same run), the two started in turn on
// the same X server, under a window manager (openbox) where one is installed. A window is on the
// screen when the server maps it, or the frame the window manager puts around it: the server
// reports that to whoever watches the root window, which no program can tell of itself.
//   bench_startup [PAIRS [EDITOR]]   (on the X server DISPLAY names; bench.sh starts one of its
//   own)
// EDITOR is another build of the editor to time, the one built beside it by default.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBound = 1.5;
constexpr std::chrono::seconds kPatience{30};

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "bench_startup: %s\n", what);
    std::exit(1);
}

struct FreeEvent {
    void operator()(xcb_generic_event_t *event) const { std::free(event); }
};
using Event = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

class Screen {
public:
    Screen() : m_connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(m_connection))
            fail("no X server (set DISPLAY)");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // Every window mapped as a child of the root, and every change of the root's properties.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~Screen() { xcb_disconnect(m_connection); }
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    // The next event, or none once the deadline has passed.
    Event next(Clock::time_point deadline) {
        for (;;) {
            if (Event event{xcb_poll_for_event(m_connection)})
                return event;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || xcb_connection_has_error(m_connection))
                return nullptr;
            pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&socket, 1, int(left.count()) + 1);
        }
    }

    // Forgets what the server reported before now (the windows of an earlier run going away).
    void settle() {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        while (Event event{xcb_poll_for_event(m_connection)}) {
        }
    }

    xcb_atom_t atom(const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    bool rootHas(xcb_atom_t property) {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, property, XCB_ATOM_ANY, 0, 1),
            nullptr);
        const bool has = reply && reply->type != XCB_ATOM_NONE;
        std::free(reply);
        return has;
    }

    xcb_window_t root() const { return m_root; }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};

pid_t start(const char *program) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // On the X server, whatever platform the caller chose for Qt.
    std::vector<std::string> variables;
    for (char **variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0)
            variables.emplace_back(*variable);
    variables.emplace_back("QT_QPA_PLATFORM=xcb");
    std::vector<char *> environment;
    for (std::string &variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string name = program;
    char *arguments[] = {name.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, &actions, nullptr, arguments, environment.data()) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

struct Run {
    double toWindow = 0;  // from the start to the window mapped, on the clock
    double processor = 0; // the program's processor time until it was ended
};

Run timeToWindow(Screen &screen, const char *program) {
    screen.settle();
    const Clock::time_point started = Clock::now();
    const pid_t pid = start(program);
    if (pid <= 0)
        fail("cannot start a program");
    Run run;
    const Clock::time_point deadline = started + kPatience;
    while (Event event = screen.next(deadline)) {
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
            reinterpret_cast<xcb_map_notify_event_t *>(event.get())->event == screen.root()) {
            run.toWindow = std::chrono::duration<double>(Clock::now() - started).count();
            break;
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (run.toWindow == 0)
        fail("a window did not appear");
    run.processor = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return run;
}

// Starts openbox, where it is installed, and waits until it has taken the screen: it then names
// itself on the root window.
pid_t startWindowManager(Screen &screen) {
    const xcb_atom_t check = screen.atom("_NET_SUPPORTING_WM_CHECK");
    const pid_t pid = start("openbox");
    if (pid <= 0)
        return 0;
    const Clock::time_point deadline = Clock::now() + kPatience;
    while (!screen.rootHas(check)) {
        Event event = screen.next(deadline);
        if (!event) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return 0;
        }
    }
    return pid;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

} // namespace

int main(int argc, char *argv[]) {
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;
    const char *editorProgram = argc > 2 ? argv[2] : EDITOR_PATH;
    Screen screen;
    const pid_t windowManager = startWindowManager(screen);

    // Once each first, so that both find the system's caches (fonts, libraries) as warm.
    timeToWindow(screen, editorProgram);
    timeToWindow(screen, BARE_WINDOW_PATH);
    std::vector<double> editor, bare, editorProcessor, bareProcessor;
    std::printf("Start to window on the screen (%s), %d pairs\n",
                windowManager ? "openbox" : "no window manager", pairs);
    std::printf("  %4s %12s %12s\n", "pair", "editor", "bare window");
    for (int pair = 1; pair <= pairs; ++pair) {
        const Run e = timeToWindow(screen, editorProgram);
        const Run b = timeToWindow(screen, BARE_WINDOW_PATH);
        editor.push_back(e.toWindow);
        bare.push_back(b.toWindow);
        editorProcessor.push_back(e.processor);
        bareProcessor.push_back(b.processor);
        std::printf("  %4d %10.3f s %10.3f s\n", pair, e.toWindow, b.toWindow);
    }
    const double ratio = median(editor) / median(bare);
    std::printf("  %4s %10.3f s %10.3f s   editor / bare %.2f (bound %.1f)%s\n", "median",
                median(editor), median(bare), ratio, kBound, ratio > kBound ? "  OVER" : "");
    std::printf("  processor time until ended, median: editor %.3f s, bare window %.3f s\n",
                median(editorProcessor), median(bareProcessor));

    if (windowManager) {
        kill(windowManager, SIGTERM);
        waitpid(windowManager, nullptr, 0);
    }
    return 0;
}
