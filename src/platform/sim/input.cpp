// Keyboard, mouse, hotkeys and the program's controls: as the program reads
// them, and as a test drives them.
#include "platform/sim/input.h"

#include <algorithm>
#include <stdexcept>

#include "platform/sim/desktop_state.h"

namespace sim {
namespace {

// The message a hotkey sends to the window that registered it.
constexpr std::uint32_t WM_HOTKEY = 0x0312;

DesktopState::KeyState& Key(std::array<DesktopState::KeyState, 256>& keys, int virtualKey) {
    if (virtualKey < 0 || virtualKey >= static_cast<int>(keys.size()))
        throw std::out_of_range("no virtual key " + std::to_string(virtualKey));
    return keys[static_cast<std::size_t>(virtualKey)];
}

}  // namespace

SimControl::SimControl(DesktopState& state, HWND window, const platform::ControlSpec& spec,
                       platform::ControlEvents& events)
    : FState(state),
      FKey(window, spec.name),
      FBounds(spec.bounds),
      FAutoSize(spec.kind == platform::ControlKind::Label && spec.autoSize),
      FIsComboBox(spec.kind == platform::ControlKind::ComboBox),
      FItems(spec.items),
      FText(spec.text),
      FHotKey(spec.hotKey),
      FEvents(events) {
    if (!FState.controls.emplace(FKey, this).second)
        throw std::invalid_argument("a control named " + spec.name + " already exists");
    FitToText();
}

void SimControl::SetText(const std::string& text) {
    FText = text;
    FitToText();
}

// A self-sizing label is one line of its text, in the dialog font.
void SimControl::FitToText() {
    constexpr int LineHeight = 13;
    if (!FAutoSize) return;
    FBounds.Right = FBounds.Left + FState.TextWidth(FText);
    FBounds.Bottom = FBounds.Top + LineHeight;
}

// Every character the same width: a code point is a byte that does not
// continue a UTF-8 sequence.
int DesktopState::TextWidth(const std::string& text) const {
    const auto characters = std::count_if(text.begin(), text.end(), [](char byte) { return (byte & 0xC0) != 0x80; });
    return static_cast<int>(characters) * fontCharWidth;
}

int SimulatedDesktop::TextWidth(const std::string& text) const { return FState->TextWidth(text); }

TRect SimulatedDesktop::ControlBounds(HWND window, const std::string& name) {
    const TRect at96 = FState->ControlOf(window, name).Bounds();
    const int dpi = FState->Window(window).dpi;
    return {Scaled(at96.Left, dpi, 96), Scaled(at96.Top, dpi, 96), Scaled(at96.Right, dpi, 96),
            Scaled(at96.Bottom, dpi, 96)};
}

SimControl::~SimControl() {
    const auto entry = FState.controls.find(FKey);
    if (entry != FState.controls.end() && entry->second == this) FState.controls.erase(entry);
}

void SimControl::SetItemIndex(int index) {
    const bool valid = index >= 0 && static_cast<std::size_t>(index) < FItems.size();
    FItemIndex = valid ? index : -1;
    if (FIsComboBox) FText = valid ? FItems[static_cast<std::size_t>(index)] : std::string();
}

std::unique_ptr<platform::NativeControl> SimNativeWindow::CreateControl(const platform::ControlSpec& spec,
                                                                        platform::ControlEvents& events) {
    return std::make_unique<SimControl>(FState, FHandle, spec, events);
}

// A left-button press gives the window the mouse capture for as long as
// the button is down; the system's move and size loop needs it free.
void SimNativeWindow::ReleaseCapture() {
    ++FState.releaseCaptures;
    FState.capture = 0;
}

// --- Keyboard ----------------------------------------------------------------

void SimulatedDesktop::PressKey(int virtualKey) { Key(FState->keys, virtualKey) = {true, !FState->foreignKeyPolling}; }

void SimulatedDesktop::StartForeignKeyPolling() { FState->foreignKeyPolling = true; }
void SimulatedDesktop::ReleaseKey(int virtualKey) { Key(FState->keys, virtualKey).down = false; }

std::uint16_t SimInput::AsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    DesktopState::KeyState& key = Key(FState.keys, virtualKey);
    const std::uint16_t state = (key.down ? 0x8000 : 0) | (key.pressedSinceQuery ? 0x0001 : 0);
    key.pressedSinceQuery = false;
    return state;
}

std::int16_t SimInput::KeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    return Key(FState.keys, virtualKey).down ? static_cast<std::int16_t>(0x8000) : 0;
}

// --- Hotkeys -----------------------------------------------------------------

namespace {

bool SameCombination(const HotKeyRegistration& a, std::uint32_t modifiers, std::uint32_t virtualKey) {
    return a.modifiers == modifiers && a.virtualKey == virtualKey;
}

}  // namespace

// A combination belongs to one registration at a time, and a window's
// identifier to one combination.
bool SimInput::RegisterHotKey(HWND window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) {
    if (FState.hotKeys.count({window, id}) != 0) return false;
    for (const auto& [key, registration] : FState.hotKeys)
        if (SameCombination(registration, modifiers, virtualKey)) return false;
    for (const HotKeyRegistration& foreign : FState.foreignHotKeys)
        if (SameCombination(foreign, modifiers, virtualKey)) return false;
    FState.hotKeys[{window, id}] = {modifiers, virtualKey};
    return true;
}

bool SimInput::UnregisterHotKey(HWND window, int id) { return FState.hotKeys.erase({window, id}) != 0; }

bool SimInput::SystemTakesPrintScreen() const {
    const PrintScreenSetting& setting = FState.printScreenSetting;
    return setting.readable && platform::SnippingTakesPrintScreen(setting.storedValue, FState.version.build);
}

void SimulatedDesktop::SetPrintScreenSetting(const PrintScreenSetting& setting) {
    FState->printScreenSetting = setting;
}

void SimulatedDesktop::RegisterForeignHotKey(std::uint32_t modifiers, std::uint32_t virtualKey) {
    FState->foreignHotKeys.push_back({modifiers, virtualKey});
}

const std::map<std::pair<HWND, int>, HotKeyRegistration>& SimulatedDesktop::HotKeys() const { return FState->hotKeys; }

bool SimulatedDesktop::PressHotKey(std::uint32_t modifiers, std::uint32_t virtualKey) {
    for (const auto& [key, registration] : FState->hotKeys) {
        if (!SameCombination(registration, modifiers, virtualKey)) continue;
        const auto [window, id] = key;
        platform::WindowEvents* events = FState->Window(window).events;
        platform::TMessage message{WM_HOTKEY, static_cast<std::uintptr_t>(id),
                                   static_cast<std::intptr_t>((virtualKey << 16) | modifiers), 0};
        if (events) events->HotKeyPressed(message);
        return true;
    }
    return false;
}

// --- Mouse -------------------------------------------------------------------

void SimulatedDesktop::MoveMouse(HWND window, TPoint client) {
    if (!IsVisible(window)) throw std::invalid_argument("the mouse can only be over a visible window");
    WindowRecord& record = FState->Window(window);
    record.mouse = client;
    if (record.events) record.events->MouseMoved(client);
}

void SimulatedDesktop::PressMouse(HWND window, platform::TMouseButton button, std::vector<TPoint> dragPath) {
    Activate(window);
    FState->dragPath = std::move(dragPath);
    FState->capture = button == platform::TMouseButton::mbLeft ? window : 0;
    const WindowRecord& record = FState->Window(window);
    if (record.events) record.events->MousePressed(button, record.mouse);
    // The button is up again.
    FState->dragPath.clear();
    FState->capture = 0;
}

void SimulatedDesktop::CloseWindow(HWND window) {
    platform::WindowEvents* events = FState->Window(window).events;
    if (events)
        events->CloseRequested();
    else
        FState->Remove(window);
}

int SimulatedDesktop::ReleaseCaptureCount() const { return FState->releaseCaptures; }

void SimulatedDesktop::SetCursorPos(TPoint screen) { FState->cursor = screen; }
TPoint SimInput::CursorPos() const { return FState.cursor; }

// --- Controls ----------------------------------------------------------------

SimControl& DesktopState::ControlOf(HWND window, const std::string& name) const {
    const auto entry = controls.find({window, name});
    if (entry == controls.end()) throw std::out_of_range("no control named " + name);
    return *entry->second;
}

platform::NativeControl& SimulatedDesktop::Control(HWND window, const std::string& name) {
    return FState->ControlOf(window, name);
}

void SimulatedDesktop::TypeText(HWND window, const std::string& name, const std::string& text) {
    auto& control = FState->ControlOf(window, name);
    control.SetText(text);
    control.Events().Changed();
}

void SimulatedDesktop::SelectItem(HWND window, const std::string& name, int index) {
    auto& control = FState->ControlOf(window, name);
    if (index < 0 || static_cast<std::size_t>(index) >= control.ItemCount())
        throw std::out_of_range("no item " + std::to_string(index) + " in " + name);
    control.SetItemIndex(index);
    control.Events().Changed();
}

void SimulatedDesktop::SetHotKeyValue(HWND window, const std::string& name, std::uint16_t value) {
    auto& control = FState->ControlOf(window, name);
    control.SetHotKeyValue(value);
    control.Events().Changed();
}

void SimulatedDesktop::Click(HWND window, const std::string& name) {
    FState->ControlOf(window, name).Events().Clicked();
}

}  // namespace sim
