// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/PasswordPrompt.h"

#include <cstdio>
#include <iostream>
#ifndef _WIN32
#include <termios.h>
#endif
#include <unistd.h>

#include "common/BrindleError.h"
#include "common/PosixOnWindows.h"

namespace brindle {

namespace {

// Turns the terminal's echo off for the life of the object and back on afterwards, also when
// reading fails.
class TEchoOff
{
public:
    explicit TEchoOff(int fd)
        : m_fd(fd)
    {
        if (::tcgetattr(m_fd, &m_saved) != 0)
            throw EBrindleError("readPassword", "The terminal's settings cannot be read.");
        termios silent = m_saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        silent.c_lflag |= ECHONL;
        ::tcsetattr(m_fd, TCSAFLUSH, &silent);
    }
    ~TEchoOff() { ::tcsetattr(m_fd, TCSAFLUSH, &m_saved); }
    TEchoOff(const TEchoOff&) = delete;
    TEchoOff& operator=(const TEchoOff&) = delete;

private:
    int m_fd;
    termios m_saved{};
};

// Read a byte at a time up to the limit, so that an endless input (a device, a stuck pipe)
// is refused rather than held in memory.
std::string readLine()
{
    std::string line;
    char c = 0;
    bool gotAny = false;
    while (std::cin.get(c)) {
        gotAny = true;
        if (c == '\n')
            break;
        line.push_back(c);
        if (line.size() > kMaxPasswordLength + 1) // room for a CR before the LF
            break;
    }
    if (!gotAny)
        throw EBrindleError("readPassword", "The input ended before a password was given.");
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > kMaxPasswordLength)
        throw EBrindleError("readPassword",
                            "The password is longer than " + std::to_string(kMaxPasswordLength) + " bytes.");
    return line;
}

} // namespace

std::string readPassword(const std::string& prompt, bool fromStandardInput)
{
    if (fromStandardInput)
        return readLine();
    if (::isatty(STDIN_FILENO) != 1)
        throw EBrindleError("readPassword",
                            "There is no terminal to ask for the password on; give it on standard "
                            "input with --password-stdin.");
    std::cerr << prompt << std::flush;
    const TEchoOff echoOff(STDIN_FILENO);
    return readLine();
}

} // namespace brindle
