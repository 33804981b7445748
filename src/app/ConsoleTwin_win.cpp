// SPDX-License-Identifier: GPL-3.0-or-later
// brindle.com, the console twin of brindle.exe. brindle.exe is a GUI program, so that opening the
// window makes no console; but a console's shell neither waits for a GUI program nor sees its
// exit code. A shell that is given "brindle" prefers the .com beside the .exe, as it has for
// long-standing Windows tools: this program starts brindle.exe with the same arguments and this
// console's standard handles, waits for it, and ends with its exit code. It links nothing of the
// program, so that it stays small and never falls out of step with it.
#include <string>
#include <string_view>

#include <windows.h>

namespace {

constexpr int kExitRuntimeError = 1; // brindle's own code for an error raised while working

std::wstring modulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// brindle.exe beside this program, whatever this program was renamed to.
std::wstring siblingProgram()
{
    std::wstring path = modulePath();
    const size_t dot = path.find_last_of(L".\\/");
    if (dot != std::wstring::npos && path[dot] == L'.')
        path.resize(dot);
    return path + L".exe";
}

// The command line after the program's name, exactly as typed, so that brindle.exe parses the
// same arguments. The name ends at the closing quote when it starts with one, else at the first
// space or tab, as Windows' own parser has it.
std::wstring_view argumentsAfterProgramName(std::wstring_view commandLine)
{
    size_t end = 0;
    if (!commandLine.empty() && commandLine[0] == L'"') {
        end = commandLine.find(L'"', 1);
        end = end == std::wstring_view::npos ? commandLine.size() : end + 1;
    } else {
        end = commandLine.find_first_of(L" \t");
        end = end == std::wstring_view::npos ? commandLine.size() : end;
    }
    return commandLine.substr(end);
}

void writeError(const std::wstring& message)
{
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (::WriteConsoleW(error, message.data(), static_cast<DWORD>(message.size()), &written, nullptr))
        return;
    // Redirected: UTF-8, as brindle.exe writes its own messages.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), bytes.data(), size, nullptr,
                          nullptr);
    ::WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::wstring systemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length
        = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(code);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message;
}

// The standard handles go to brindle.exe as its own; only inheritable handles can.
STARTUPINFOW startupWithOwnStandardHandles()
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
            ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return startup;
}

// A program that outlives this one would go on without a console to print in: brindle.exe runs in
// a job that ends with this program's handle to it, so that it ends with this program whatever
// ends it.
HANDLE jobEndingWithThisProgram()
{
    const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

PROCESS_INFORMATION g_started{};

BOOL CALLBACK closeWindowOfStarted(HWND window, LPARAM closed)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == g_started.dwProcessId && ::IsWindowVisible(window)) {
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        *reinterpret_cast<bool*>(closed) = true;
    }
    return TRUE;
}

// brindle.exe has no console, so Ctrl+C, Ctrl+Break and closing the console reach only this
// program. They close brindle.exe's window as its close button does, so that it keeps its
// settings; a command, which has no window, is ended as Ctrl+C ends a console program.
BOOL WINAPI passConsoleEventOn(DWORD)
{
    bool closed = false;
    ::EnumWindows(closeWindowOfStarted, reinterpret_cast<LPARAM>(&closed));
    if (!closed)
        ::TerminateProcess(g_started.hProcess, static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    return TRUE;
}

// brindle.exe writes and reads UTF-8; the console shows and types it as such only while its code
// pages are UTF-8. Those are the console's, shared with the shell, so the old ones come back.
class TUtf8Console
{
public:
    TUtf8Console()
        : m_output(::GetConsoleOutputCP())
        , m_input(::GetConsoleCP())
    {
        ::SetConsoleOutputCP(CP_UTF8);
        ::SetConsoleCP(CP_UTF8);
    }
    ~TUtf8Console()
    {
        if (m_output != 0)
            ::SetConsoleOutputCP(m_output);
        if (m_input != 0)
            ::SetConsoleCP(m_input);
    }
    TUtf8Console(const TUtf8Console&) = delete;
    TUtf8Console& operator=(const TUtf8Console&) = delete;

private:
    UINT m_output;
    UINT m_input;
};

} // namespace

int main()
{
    const std::wstring program = siblingProgram();
    std::wstring commandLine = L"\"" + program + L"\"";
    commandLine += argumentsAfterProgramName(::GetCommandLineW());

    const TUtf8Console utf8Console;
    STARTUPINFOW startup = startupWithOwnStandardHandles();
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                          nullptr, &startup, &g_started)) {
        writeError(L"brindle: cannot start " + program + L": " + systemMessage(::GetLastError()) + L"\n");
        return kExitRuntimeError;
    }
    // Without the job (a Windows that refuses a second job) brindle.exe could outlive this program.
    if (const HANDLE job = jobEndingWithThisProgram())
        ::AssignProcessToJobObject(job, g_started.hProcess);
    ::SetConsoleCtrlHandler(passConsoleEventOn, TRUE);
    ::ResumeThread(g_started.hThread);
    ::CloseHandle(g_started.hThread);

    DWORD exitCode = kExitRuntimeError;
    ::WaitForSingleObject(g_started.hProcess, INFINITE);
    ::GetExitCodeProcess(g_started.hProcess, &exitCode);
    return static_cast<int>(exitCode);
}
