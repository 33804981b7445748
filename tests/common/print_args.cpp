// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper started by the shell-launch tests. Writes the arguments after the program name,
// each followed by a NUL byte, to the file named by $BRINDLE_PRINT_ARGS_OUT, and facts about
// how it was started to that name plus ".info". Both are written under a side name and then
// renamed, so a reader never sees half a file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isNullDevice(int fd)
{
    struct stat own = {};
    struct stat null = {};
    return ::fstat(fd, &own) == 0 && ::stat("/dev/null", &null) == 0 && own.st_rdev == null.st_rdev
        && S_ISCHR(own.st_mode);
}

bool writeFile(const std::string& path, const std::string& content)
{
    const std::string part = path + ".part";
    {
        std::ofstream file(part, std::ios::binary);
        file << content;
        if (!file)
            return false;
    }
    return std::rename(part.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* out = std::getenv("BRINDLE_PRINT_ARGS_OUT");
    if (out == nullptr)
        return 2;
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        arguments += argv[i];
        arguments.push_back('\0');
    }
    const std::string info = std::string("stdout:") + (isNullDevice(STDOUT_FILENO) ? "null" : "other")
        + "\nsession:" + std::to_string(::getsid(0)) + "\n";
    return writeFile(std::string(out) + ".info", info) && writeFile(out, arguments) ? 0 : 3;
}
