#pragma once

#include <string>
#include <string_view>

namespace brindle {

// A whole file mapped read-only into memory. Reading a large input this way costs no copy
// and no fresh memory: its pages come straight from the page cache. What cannot be mapped
// (a pipe, a terminal, a file under /proc) is read into memory instead.
class TMappedFile
{
public:
    // Raises "(routine) "<path>" does not exist." for a missing file (a folder is not a file),
    // and an EBrindleError with the system's reason when it cannot be opened or mapped.
    TMappedFile(const std::string& path, std::string_view routine);
    ~TMappedFile();

    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    std::string_view content() const { return {m_data, m_size}; }

private:
    void readAll(int fd, const std::string& path, std::string_view routine);

    std::string m_read; // the content when it could not be mapped
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;
};

} // namespace brindle
