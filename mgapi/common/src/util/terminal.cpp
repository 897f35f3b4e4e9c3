#include "mgapi/common/src/util/terminal.hpp"

#include <poll.h>
#include <stdio_ext.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/time.hpp"
#include "support/process.hpp"

namespace mgapi {
namespace {

enum class TerminalMode { Cooked, Raw, Cbreak };

constexpr uint32_t kKeyPollMilliseconds = 20;

termios termattr{};
termios save_termattr{};
TerminalMode ttystate = TerminalMode::Cooked;

bool ReadAttributes() { return tcgetattr(STDIN_FILENO, &termattr) == 0; }

/// Applies termattr without the given local flags, and so that a read waits for exactly one character.
bool ApplyWithout(tcflag_t localFlags, int when) {
    termattr.c_lflag &= ~localFlags;
    termattr.c_cc[VMIN] = 1;
    termattr.c_cc[VTIME] = 0;
    return tcsetattr(STDIN_FILENO, when, &termattr) == 0;
}

bool ApplySaved(int when) { return tcsetattr(STDIN_FILENO, when, &save_termattr) == 0; }

/// What the user types up to Enter, or nothing when that is nothing.
std::optional<std::string> ReadMasked(size_t longest) {
    std::string typed;
    for (int key = getkey(); key != '\n' && key != EOF; key = getkey()) {
        if (key == '\b') {
            if (typed.empty()) continue;
            typed.pop_back();
            tcfxDiagnosticsPrint("\b \b");
        } else if (typed.size() < longest) {
            const bool printable = std::isprint(key) != 0;
            typed += printable ? static_cast<char>(key) : '\0';
            if (printable) tcfxDiagnosticsPrint("*");
        }
    }
    tcfxPrint("\n");
    if (typed.empty()) return std::nullopt;
    return typed.substr(0, typed.find('\0'));
}

std::string DefaultPassword() {
    const PreferenceFile file = OpenConfigFile();
    return file ? PrefGetProperty(file.get(), "node.app.default.password").value_or("") : "";
}

}  // namespace

int get_terminfo() {
    if (!ReadAttributes()) return kFailure;
    save_termattr = termattr;
    return kSuccess;
}

int restore_terminfo() { return ApplySaved(TCSANOW) ? kSuccess : kFailure; }

int set_tty_raw() {
    if (get_terminfo() != kSuccess) return kFailure;
    termattr.c_iflag &= ~(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    termattr.c_oflag &= ~OPOST;
    termattr.c_cflag = (termattr.c_cflag & ~(CSIZE | PARENB)) | CS8;
    if (!ApplyWithout(ECHO | ICANON | IEXTEN | ISIG, TCSANOW)) return kFailure;
    ttystate = TerminalMode::Raw;
    return kSuccess;
}

int set_tty_cbreak() {
    if (!ReadAttributes() || !ApplyWithout(ECHO | ICANON, TCSANOW)) return kFailure;
    ttystate = TerminalMode::Cbreak;
    return kSuccess;
}

int set_tty_cooked() {
    if (ttystate != TerminalMode::Cooked && !ApplySaved(TCSAFLUSH)) return kFailure;
    ttystate = TerminalMode::Cooked;
    return kSuccess;
}

int kbhit() {
    set_tty_cbreak();
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN};
    // A signal that interrupts the poll says nothing of the input, so the poll is asked again rather than ending us.
    const int ready = static_cast<int>(TEMP_FAILURE_RETRY(poll(&input, 1, 0)));
    // A closed descriptor is reported as ready: the read that follows finds no key (see WaitingKey).
    if (ready < 0) std::exit(EXIT_FAILURE);
    return ready;
}

unsigned char kb_getc() {
    unsigned char byte = 0;
    return read(STDIN_FILENO, &byte, 1) == 1 ? byte : 0;
}

unsigned char kb_getc_w() {
    unsigned char byte = 0;
    ssize_t count = 0;
    // A read of nothing from a pipe or a file is its end, and no key will ever come from it: only a terminal, which
    // answers nothing until a key is pressed, is waited on.
    do {
        msleep(kKeyPollMilliseconds);
        count = read(STDIN_FILENO, &byte, 1);
    } while (count == 0 && isatty(STDIN_FILENO) != 0);
    return count == 1 ? byte : 0;
}

int getkey() {
    if (get_terminfo() != kSuccess) return kFailure;
    if (!ApplyWithout(ECHO | ICANON | ISIG, TCSAFLUSH)) {
        std::perror("getkey: can't change original settings");
        return kFailure;
    }
    const int key = std::getchar();
    if (!ApplySaved(TCSAFLUSH)) {
        std::perror("getkey: can't reset original settings");
        return kFailure;
    }
    return key;
}

int GetEnterKeystroke() {
    int key = 0;
    while (key != '\n' && key != EOF) key = std::getchar();
    __fpurge(stdin);
    return kSuccess;
}

void OSD_ClearScreen() {
    std::fflush(stdout);
    support::RunProgram({"clear"});
}

std::optional<std::string> getUserName(size_t size) {
    if (size == 0) return std::nullopt;
    const std::string name = ReadMasked(size - 1).value_or("admin");
    TcliDebug("User Name is %s", name.c_str());
    return name;
}

std::optional<std::string> GetPassword(size_t size) {
    if (size == 0) return std::nullopt;
    const auto typed = ReadMasked(size - 1);
    return typed ? *typed : DefaultPassword();
}

void DiscardInput() {
    __fpurge(stdin);
    tcflush(STDIN_FILENO, TCIFLUSH);
}

std::optional<unsigned char> WaitingKey() {
    // Input that has ended is always ready and gives 0. Taken for a key, it would do away with every pause of a
    // loop that sleeps only while no key is pressed.
    const unsigned char key = kbhit() != 0 ? kb_getc() : 0;
    return key != 0 ? std::optional(key) : std::nullopt;
}

std::optional<unsigned char> PollKey() {
    const std::optional<unsigned char> key = WaitingKey();
    if (key) DiscardInput();
    return key;
}

namespace {

void SwitchOn(tcflag_t localModes) noexcept {
    termios attributes{};
    if (tcgetattr(STDIN_FILENO, &attributes) != 0) return;
    attributes.c_lflag |= localModes;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &attributes);
}

}  // namespace

void RestoreLineInput() noexcept { SwitchOn(ICANON | ECHO); }
void RestoreEcho() noexcept { SwitchOn(ECHO); }

}  // namespace mgapi
