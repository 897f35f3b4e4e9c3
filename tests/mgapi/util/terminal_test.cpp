/*
 * Checks the switching of terminal modes, the reading of single keys and the masked entry of
 * credentials. A pseudo-terminal, a file or a closed descriptor takes the place of standard input,
 * and the functions under test then work on it as they would on a real one. Mode changes are
 * observed through the local flags of the terminal.
 */
#include "mgapi/common/src/util/terminal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {
namespace {

/// Opens a terminal and sets `keyboard` to its other end.
int OpenTerminal(int& keyboard) {
    int terminal = -1;
    EXPECT_EQ(openpty(&keyboard, &terminal, nullptr, nullptr, nullptr), 0);
    return terminal;
}

/// Standard input made a terminal while it lives, and its keyboard.
struct AttachedTerminal {
    int keyboard = -1;
    // The initializer writes `keyboard`, so that member has to be declared first; in the other
    // order its own -1 would overwrite the descriptor.
    harness::StandardInput input{OpenTerminal(keyboard)};
};

tcflag_t LocalFlags() {
    termios attributes{};
    tcgetattr(STDIN_FILENO, &attributes);
    return attributes.c_lflag & (ECHO | ICANON | ISIG);
}

/// Switching modes discards what the terminal holds, so the keys wait in the stream instead.
void Type(std::string_view keys) {
    // The stream hands back pushed characters last in, first out, so the keys are pushed from the
    // end.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) std::ungetc(*key, stdin);
}

TEST(Terminal, ModesAreEnteredAndLeft) {
    const AttachedTerminal terminal;
    const int keyboard = terminal.keyboard;
    ASSERT_EQ(set_tty_raw(), 0);
    EXPECT_EQ(LocalFlags(), 0U);
    ASSERT_EQ(set_tty_cooked(), 0);

    EXPECT_EQ(kbhit(), 0);
    // kbhit leaves the terminal without echo and line mode but with its signal keys, unlike the
    // raw mode above.
    EXPECT_EQ(LocalFlags(), static_cast<tcflag_t>(ISIG));
    ASSERT_EQ(write(keyboard, "q", 1), 1);
    EXPECT_EQ(kb_getc_w(), 'q');
    ASSERT_EQ(set_tty_cooked(), 0);
    EXPECT_EQ(LocalFlags(), static_cast<tcflag_t>(ECHO | ICANON | ISIG));
}

TEST(Terminal, WaitingEndsWithTheInput) {
    const harness::StandardInput input(open(harness::PutFile("/tmp/input", "x").c_str(), O_RDONLY));
    EXPECT_EQ(kb_getc_w(), 'x');
    EXPECT_EQ(kb_getc_w(), 0);
    EXPECT_EQ(getkey(), -1);
}

TEST(Terminal, AClosedInputIsReadyAndYieldsNoKey) {
    close(STDIN_FILENO);
    EXPECT_EQ(kbhit(), 1);
    EXPECT_EQ(kb_getc(), 0);
    EXPECT_EQ(WaitingKey(), std::nullopt);
    EXPECT_EQ(PollKey(), std::nullopt);
}

TEST(Terminal, CredentialsAreMaskedAndThePasswordIsNeverLogged) {
    const AttachedTerminal terminal;
    harness::StartLibraryLog();
    const harness::ConsoleCapture console;
    // The first line break gives the default name. The password then ignores the backspace at its
    // start, takes a and x, erases x, takes b and c, and drops d and e, since a limit of 4 leaves
    // three characters.
    Type("\n\bax\bbcde\n");
    EXPECT_EQ(getUserName(4), "admin");
    EXPECT_EQ(GetPassword(4), "abc");
    EXPECT_EQ(console.diagnostics(), "**\b \b**");
    EXPECT_EQ(harness::LibraryLog(), "Debug: User Name is admin\n");
}

}  // namespace
}  // namespace mgapi
