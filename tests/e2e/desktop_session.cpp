/*
 * Sets up the end-to-end desktop: an Xvfb display on the first free number from 90, a Wine prefix
 * booted in the work folder, and the program started through Wine. Commands start in one of two
 * ways. Run waits, returns standard output and throws on a failed exit, while Subprocess keeps a
 * process in its own group until its destructor ends that group. Windows are found and driven with
 * xdotool, xwininfo and xprop, each given Environment so it reaches this display and prefix. The
 * destructor ends the program and picture processes first, then the Wine server, then the X
 * server.
 */
#include "e2e/desktop_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/png_chunks.h"
#include "tools/png-encode/bmp_reader.h"

namespace e2e {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Builds an argv-style array that points into the strings and ends in nullptr, as execvp needs.
// The strings must outlive the array.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the child: the environment, then exec; never returns.
[[noreturn]] void Exec(std::vector<std::string> command, const std::vector<std::string>& environment) {
    // putenv keeps the pointer it is given, so each entry is duplicated with strdup rather than
    // taken from the vector.
    for (const std::string& entry : environment) ::putenv(strdup(entry.c_str()));
    std::vector<char*> argv = Pointers(command);
    ::execvp(argv[0], argv.data());
    // This line is reached only if execvp returns. _exit leaves the parent's copied stdio buffers
    // and atexit handlers alone, and Run reads status 127 as a failed command.
    _exit(127);
}

// Uses the 64-bit loader when it is installed at that path, otherwise whatever wine is found on
// PATH.
std::string WineLoader() { return fs::exists("/usr/lib/wine/wine64") ? "/usr/lib/wine/wine64" : "wine"; }

// The zero-separated strings of a /proc file (cmdline, environ).
std::vector<std::string> ProcStrings(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> strings;
    // getline with '\0' splits the entries. A process that has ended reads as empty and yields no
    // strings.
    for (std::string entry; std::getline(in, entry, '\0');) strings.push_back(entry);
    return strings;
}

// Wine gives a window of no size an X window of one pixel.
bool OfNoSize(const WindowGeometry& geometry) { return geometry.width <= 1 && geometry.height <= 1; }

// The file name of a host or Windows path, in lower case.
std::string LowerFileName(const std::string& path) {
    // find_last_of gives npos when there is no separator, and npos + 1 wraps to 0, so the whole
    // path is kept.
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

}  // namespace

Subprocess::Subprocess(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                       const fs::path& log) {
    FPid = ::fork();
    if (FPid < 0) throw std::runtime_error("fork failed");
    // In the child, setpgid gives it a group of its own, stdin comes from /dev/null and stdout and
    // stderr append to the log. The parent's later setpgid sets the same group, so it holds
    // whichever side runs first.
    if (FPid == 0) {
        ::setpgid(0, 0);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        Exec(command, environment);
    }
    ::setpgid(FPid, FPid);
}

// Sends SIGTERM to the whole group and waits up to 30 x 100 ms = 3 s for the leader to exit. It
// then sends SIGKILL to the group in any case and reaps the leader.
Subprocess::~Subprocess() {
    ::kill(-FPid, SIGTERM);
    for (int i = 0; i < 30 && Running(); ++i) std::this_thread::sleep_for(100ms);
    ::kill(-FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
}

// waitpid with WNOHANG returns 0 while the child has not exited. Once the child has been reaped,
// later calls return an error, which also reads as not running.
bool Subprocess::Running() const { return ::waitpid(FPid, nullptr, WNOHANG) == 0; }

// Parses xdotool's --shell output of KEY=value lines. Keys other than X, Y, WIDTH and HEIGHT are
// ignored, and missing keys keep the WindowGeometry defaults.
WindowGeometry GeometryOf(const DesktopSession& session, const std::string& window) {
    std::istringstream shell(Run({"xdotool", "getwindowgeometry", "--shell", window}, session.Environment()));
    WindowGeometry geometry;
    for (std::string line; std::getline(shell, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X") geometry.x = value;
        if (key == "Y") geometry.y = value;
        if (key == "WIDTH") geometry.width = value;
        if (key == "HEIGHT") geometry.height = value;
    }
    return geometry;
}

std::string WindowsPath(const fs::path& host) {
    // Puts the absolute host path under Wine's Z: drive, e.g. /tmp/a/b.png becomes Z:\tmp\a\b.png.
    std::string path = "Z:" + fs::absolute(host).string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string Run(const std::vector<std::string>& command, const std::vector<std::string>& environment) {
    int pipeEnds[2];
    // Only stdout goes into the pipe. stdin and stderr go to /dev/null, so the command waits for
    // no input and its error text stays out of the result.
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        ::dup2(pipeEnds[1], 1);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 2);
        Exec(command, environment);
    }
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[65536];
    // The parent closes its write end first, or read would never see end of file. Reading to the
    // end before waitpid keeps a child that writes more than the pipe holds from blocking.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal and a nonzero status both throw. SearchWindows and WindowVisible catch
    // this to mean no match or a window that is gone.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("command failed: " + command[0]);
    return output;
}

DesktopSession::DesktopSession(fs::path work, int width, int height) : FWork(std::move(work)) {
    fs::create_directories(FWork);
    // Display numbers are tried from 90 upward, skipping any that has a lock file; with :90 taken,
    // the session uses :91.
    int number = 90;
    while (fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) ++number;
    FDisplay = ":" + std::to_string(number);
    FXServer = std::make_unique<Subprocess>(
        std::vector<std::string>{"Xvfb", FDisplay, "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
        std::vector<std::string>{}, FWork / "xvfb.log");
    const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
    // Xvfb counts as ready once its socket exists, waited for up to 10 s before any Wine command
    // runs.
    if (!WaitFor([&] { return fs::exists(socket); }, 10s)) throw std::runtime_error("Xvfb did not start");
    // FPrefix must be set before Environment is first used, since Environment puts it into
    // WINEPREFIX.
    FPrefix = FWork / "prefix";
    Run({WineLoader(), "wineboot", "--init"}, Environment());
    // WINE_FONTS_PATH names a command run with the new prefix as its argument and without the
    // session's Environment.
    Run({WINE_FONTS_PATH, FPrefix.string()});
}

DesktopSession::~DesktopSession() {
    // Processes that draw on the display end first, then Wine's server, and the X server last.
    FProgram.reset();
    FPictures.clear();
    try {
        Run({"wineserver", "-k"}, Environment());
    } catch (const std::exception&) {
        // No Wine process is left to end.
    }
    FXServer.reset();
}

std::vector<std::string> DesktopSession::Environment() const {
    // WINEDEBUG=-all silences Wine's debug output, and the override disables mscoree and mshtml in
    // the prefix.
    return {"DISPLAY=" + FDisplay, "WINEPREFIX=" + FPrefix.string(), "WINEDEBUG=-all",
            "WINEDLLOVERRIDES=mscoree,mshtml="};
}

void DesktopSession::StartProgram(const fs::path& exe) {
    const fs::path folder = FWork / "program";
    fs::create_directories(folder);
    // The copy is always named tivalo.exe, the name FindProgramProcesses looks for.
    fs::copy_file(exe, folder / "tivalo.exe", fs::copy_options::overwrite_existing);
    StartProgramInPlace(folder / "tivalo.exe");
}

void DesktopSession::StartProgramInPlace(const fs::path& exe) {
    FProgramFolder = exe.parent_path();
    FProgram = std::make_unique<Subprocess>(std::vector<std::string>{WineLoader(), exe.string()}, Environment(),
                                            FWork / "program.log");
    // The application window shows just before the main window.
    const auto shown = [&] {
        for (const std::string& window : FindWindows("Tivalo")) {
            // Each pass reassigns the roles: a window of no size becomes the application window
            // and any other the main window. The wait ends once a main window is known.
            std::string& role = OfNoSize(GeometryOf(*this, window)) ? FApplicationWindow : FMainWindow;
            role = window;
        }
        return !FMainWindow.empty();
    };
    if (!WaitFor(shown, 60s)) throw std::runtime_error("the window \"Tivalo\" did not appear");
}

std::optional<pid_t> DesktopSession::FindProgramProcess() const {
    const std::vector<pid_t> processes = FindProgramProcesses();
    // The lowest pid is taken, since FindProgramProcesses sorts its result.
    if (processes.empty()) return std::nullopt;
    return processes.front();
}

std::vector<pid_t> DesktopSession::FindProgramProcesses() const {
    const std::string prefixEntry = "WINEPREFIX=" + FPrefix.string();
    std::vector<pid_t> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only all-digit /proc entries are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end while it is looked at; it then reads as empty.
        const std::vector<std::string> command = ProcStrings(entry.path() / "cmdline");
        if (command.empty() || LowerFileName(command.front()) != "tivalo.exe") continue;
        const std::vector<std::string> environment = ProcStrings(entry.path() / "environ");
        // A process counts only if its environment holds this session's WINEPREFIX, so copies of
        // the program run by other sessions are skipped.
        if (std::find(environment.begin(), environment.end(), prefixEntry) != environment.end())
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> DesktopSession::FindWindows(const std::string& name) const {
    // The name is anchored with ^ and $, so a window whose name merely contains it is not matched.
    return SearchWindows({"--name", "^" + name + "$"});
}

std::vector<std::string> DesktopSession::FindProgramWindows(const std::string& name) const {
    std::vector<std::string> windows = FindWindows(name);
    // Drops the zero-size application window, which carries the same name.
    std::erase(windows, FApplicationWindow);
    return windows;
}

std::vector<std::string> DesktopSession::TaskbarButtons() const {
    std::vector<std::string> names;
    for (const pid_t process : FindProgramProcesses())
        for (const std::string& window : SearchWindows({"--pid", std::to_string(process)})) {
            // A window counts as a taskbar button when it is not override-redirect and does not
            // carry the skip-taskbar state.
            const bool managed = Run({"xwininfo", "-id", window}, Environment()).find("Override Redirect State: no") !=
                                 std::string::npos;
            const bool skipped =
                Run({"xprop", "-id", window, "_NET_WM_STATE"}, Environment()).find("_NET_WM_STATE_SKIP_TASKBAR") !=
                std::string::npos;
            if (managed && !skipped) names.push_back(WindowName(window));
        }
    return names;
}

std::vector<std::string> DesktopSession::SearchWindows(const std::vector<std::string>& criteria) const {
    std::vector<std::string> command{"xdotool", "search", "--onlyvisible"};
    command.insert(command.end(), criteria.begin(), criteria.end());
    std::string output;
    try {
        output = Run(command, Environment());
    } catch (const std::exception&) {
        return {};  // xdotool fails when nothing matches
    }
    std::vector<std::string> windows;
    // Each id in the output ends with a newline; text after the last newline is not taken.
    for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        windows.push_back(output.substr(start, end - start));
    return windows;
}

// Without a window manager, keys go to the window under the pointer.
void DesktopSession::Focus(const std::string& window, int x, int y) {
    // The pointer is moved inside the window first, then the focus is set with --sync, which waits
    // until it has taken effect.
    Run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y)}, Environment());
    Run({"xdotool", "windowfocus", "--sync", window}, Environment());
}

void DesktopSession::Click(int x, int y, int button) {
    Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)}, Environment());
}

// Without a desktop panel, Wine shows notification-area icons in a window of
// its own, the first icon at its left end. The menu opens at the pointer,
// "Show" above "Quit".
bool DesktopSession::QuitFromTrayMenu() {
    std::vector<std::string> trays;
    if (!WaitFor([&] { return !(trays = FindWindows("Wine System Tray")).empty(); }, 20s)) return false;
    const WindowGeometry tray = GeometryOf(*this, trays.front());
    // The first icon is treated as a square as tall as the tray window, so its centre lies half
    // that height in from the left and the top.
    const int iconX = tray.x + tray.height / 2, iconY = tray.y + tray.height / 2;
    Click(iconX, iconY, 3);
    // The menu opens with its top-left corner at the pointer; "Quit" is its second item.
    const auto menuOpen = [&] {
        for (const std::string& window : SearchWindows({"--classname", "^tivalo\\.exe$"})) {
            const WindowGeometry menu = GeometryOf(*this, window);
            // A window counts as the menu when it has the program's class name and its top-left
            // corner lies exactly at the click point.
            if (menu.x == iconX && menu.y == iconY) return true;
        }
        return false;
    };
    if (!WaitFor(menuOpen, 20s)) return false;
    // The point 20,28 from the menu's corner is the one clicked as the second item.
    Click(iconX + 20, iconY + 28);
    return true;
}

void DesktopSession::PressKeyDown(const std::string& key) { Run({"xdotool", "keydown", key}, Environment()); }

void DesktopSession::ReleaseKey(const std::string& key) { Run({"xdotool", "keyup", key}, Environment()); }

void DesktopSession::HoldKey(const std::string& key, std::chrono::milliseconds hold) {
    PressKeyDown(key);
    std::this_thread::sleep_for(hold);
    ReleaseKey(key);
}

std::string DesktopSession::WindowName(const std::string& window) const {
    std::string name = Run({"xdotool", "getwindowname", window}, Environment());
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// A window that no longer exists (a recreated one) is not visible either.
bool DesktopSession::WindowVisible(const std::string& window) const {
    if (window.empty()) return false;  // xwininfo would wait for a click on some window
    try {
        // xwininfo reports IsViewable for a window that is mapped along with its ancestors. A
        // failed run, as for an id that no longer exists, reads as not visible.
        return Run({"xwininfo", "-id", window}, Environment()).find("IsViewable") != std::string::npos;
    } catch (const std::exception&) {
        return false;
    }
}

std::string DesktopSession::ShowPicture(const fs::path& showPictureExe, const fs::path& picture,
                                        const std::vector<std::string>& options, const std::string& title) {
    // Windows already showing this title are noted first, so the new window is the one missing
    // from this list.
    const std::vector<std::string> shown = FindWindows(title);
    std::vector<std::string> command{WineLoader(), showPictureExe.string(), WindowsPath(picture)};
    command.insert(command.end(), options.begin(), options.end());
    // The picture process is kept in FPictures and ends with the session.
    FPictures.push_back(std::make_unique<Subprocess>(command, Environment(), FWork / "picture.log"));
    std::string window;
    const auto appeared = [&] {
        for (const std::string& candidate : FindWindows(title))
            if (std::find(shown.begin(), shown.end(), candidate) == shown.end()) window = candidate;
        return !window.empty();
    };
    if (!WaitFor(appeared, 60s)) throw std::runtime_error("the window \"" + title + "\" did not appear");
    // A framed window shows the picture below its caption; the borderless
    // ones show it from their top-left corner.
    const bool framed = std::find(options.begin(), options.end(), "--maximized") != options.end();
    if (framed) return window;
    const core::MemoryDib expected = bmp::ReadBmp(testsupport::ReadFileBytes(picture.string()));
    // Waits, with WaitFor's default timeout, until the picture's middle shows on screen at the
    // window's place.
    if (!WaitFor([&] { return ShowsMiddleOf(expected, GeometryOf(*this, window)); }))
        throw std::runtime_error("the window \"" + title + "\" did not show its picture");
    return window;
}

// Whether the screen shows the middle of a picture (half its width and
// height, inside any ellipse the window is cut to) at the window's place. A
// window that has just appeared may not have drawn yet.
bool DesktopSession::ShowsMiddleOf(const core::MemoryDib& picture, const WindowGeometry& window) const {
    const testsupport::DecodedPng screen = ScreenShot();
    const int width = picture.Format().width, height = picture.Height();
    // The bytes of a pixel run blue, green, red, so screen channel c is compared with byte 2 - c.
    const int pixelBytes = picture.Format().bitCount / 8;  // blue, green, red first
    // Only the middle half in each direction is compared: for a 400x200 picture, x runs 100..299
    // and y runs 50..149.
    for (int y = height / 4; y < height * 3 / 4; ++y)
        for (int x = width / 4; x < width * 3 / 4; ++x)
            for (int c = 0; c < 3; ++c)
                if (screen.Sample(window.x + x, window.y + y, c) != picture.ScanLine(y)[pixelBytes * x + 2 - c])
                    return false;
    return true;
}

void DesktopSession::LeaveWindowsUnmanaged() {
    // Sets Managed to N under the Wine X11 driver key in the prefix's registry, overwriting any
    // value with /f.
    RunWineTool({"reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "N", "/f"});
}

void DesktopSession::RunWineTool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{WineLoader()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    Run(command, Environment());
}

std::string DesktopSession::RunWindowsProgram(const fs::path& exe, const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{WineLoader(), exe.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Waits for the program to finish and returns its standard output.
    return Run(command, Environment());
}

std::unique_ptr<Subprocess> DesktopSession::StartWindowsProgram(const fs::path& exe,
                                                                const std::vector<std::string>& arguments,
                                                                const fs::path& log) const {
    std::vector<std::string> command{WineLoader(), exe.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The returned handle ends the program's process group when it is destroyed.
    return std::make_unique<Subprocess>(command, Environment(), log);
}

testsupport::DecodedPng DesktopSession::ScreenShot() const {
    // ImageMagick's import grabs the root window as PNG24 on standard output, and libpng decodes
    // it.
    const std::string png = Run({"import", "-window", "root", "PNG24:-"}, Environment());
    return testsupport::DecodeWithLibpng(std::vector<std::uint8_t>(png.begin(), png.end()));
}

}  // namespace e2e
