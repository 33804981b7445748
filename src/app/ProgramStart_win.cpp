// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramStart.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>

#include <windows.h>

namespace brindle {

namespace {

bool isConnected(DWORD stream)
{
    const HANDLE handle = ::GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Opens the attached console's input or output and makes it the stream's handle and descriptor.
void connectToConsole(DWORD stream, int descriptor)
{
    const bool input = stream == STD_INPUT_HANDLE;
    const HANDLE console = ::CreateFileW(input ? L"CONIN$" : L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return;
    ::SetStdHandle(stream, console);
    const int opened
        = ::_open_osfhandle(reinterpret_cast<intptr_t>(console), _O_BINARY | (input ? _O_RDONLY : _O_WRONLY));
    if (opened >= 0 && opened != descriptor) {
        ::_dup2(opened, descriptor);
        ::_close(opened);
    }
}

} // namespace

void writeStandardStreamsAsBytes()
{
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

// A stream its starter redirected (to a file, a pipe, the console twin's console) keeps that; the
// others go to the console of the shell the command was typed in, when there is one. brindle.com
// beside the program is the better door from a console: the shell waits for it and sees the exit
// code, while it does not wait for a GUI program.
void connectStandardStreamsToConsole()
{
    constexpr struct
    {
        DWORD stream;
        int descriptor;
    } kStreams[] = {{STD_INPUT_HANDLE, 0}, {STD_OUTPUT_HANDLE, 1}, {STD_ERROR_HANDLE, 2}};
    bool attached = false;
    for (const auto& [stream, descriptor] : kStreams) {
        if (isConnected(stream))
            continue;
        if (!attached && !(attached = ::AttachConsole(ATTACH_PARENT_PROCESS) != 0))
            return;
        connectToConsole(stream, descriptor);
    }
    // The console shows what the program writes, UTF-8, as such only while its output code page
    // is UTF-8; the shell's own comes back when the program ends.
    if (attached) {
        static const UINT shellsCodePage = ::GetConsoleOutputCP();
        ::SetConsoleOutputCP(CP_UTF8);
        std::atexit([] { ::SetConsoleOutputCP(shellsCodePage); });
    }
}

} // namespace brindle
