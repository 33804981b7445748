// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace brindle {

// The whole content of a file, read into memory at once. The content is a snapshot: a file that
// another program changes or cuts short while it is read gives its old content or its new one,
// or an error, never a mix and never a crash (as reading through a memory map would, once the
// file shrank beneath the map). What is not a regular file (a pipe, a terminal, a file under
// /proc) is read to its end.
class TFileSnapshot
{
public:
    // Raises "(routine) "<path>" does not exist." for a missing file (a folder is not a file),
    // an EBrindleError with the system's reason when it cannot be opened or read, and one saying
    // so when the file kept changing while it was read.
    TFileSnapshot(const std::string& path, std::string_view routine);

    std::string_view content() const { return {m_data, m_size}; }

    // Whether the file read is the one at `path`, whatever name leads to it (a symbolic or hard
    // link). False when nothing is at the path.
    bool isSameFileAs(const std::string& path) const;

private:
    struct TUnmap
    {
        std::size_t length;
        void operator()(char* data) const;
    };

    void readRegular(int fd, struct stat info, const std::string& path, std::string_view routine);
    void readStream(int fd, const std::string& path, std::string_view routine);
    std::unique_ptr<char, TUnmap> freshMemory(std::size_t size);

    std::unique_ptr<char, TUnmap> m_regular{nullptr, TUnmap{0}}; // a regular file's bytes, in a mapping of its own
    char* m_regularData = nullptr; // where the bytes start inside that mapping
    std::string m_stream; // what was read from anything else
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
};

} // namespace brindle
