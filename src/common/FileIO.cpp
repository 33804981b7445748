#include "common/FileIO.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/BrindleError.h"
#include "common/SystemError.h"

namespace brindle {

namespace {

[[noreturn]] void raiseFileError(std::string_view routine, std::string_view action, const std::string& path, int errnum)
{
    throw EBrindleError("(" + std::string(routine) + ") Cannot " + std::string(action) + " the file \"" + path
                        + "\": " + systemErrorText(errnum));
}

// Closes the descriptor on every path out of StringToFile.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int get() const { return m_fd; }

    // Closing can report a late write error (NFS, full disk), so the writer checks it.
    int release()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

bool isExistingFile(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Reads to the end rather than trusting the reported size: files under /proc report 0, and a
// file may grow while it is read. The size only sets the capacity. False on a read error.
bool readToEnd(std::istream& stream, std::string& content)
{
    stream.clear();
    if (stream.seekg(0, std::ios::end)) {
        const std::streamoff size = stream.tellg();
        if (size > 0)
            content.reserve(static_cast<std::size_t>(size));
        stream.seekg(0, std::ios::beg);
    }
    stream.clear();
    char buffer[64 * 1024];
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0)
        content.append(buffer, static_cast<std::size_t>(stream.gcount()));
    return !stream.bad();
}

} // namespace

void StringToFile(std::string_view text, const std::string& path)
{
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() < 0)
        raiseFileError("StringToFile", "create", path, errno);
    while (!text.empty()) {
        const ssize_t written = ::write(file.get(), text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            raiseFileError("StringToFile", "write", path, errno);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    if (file.release() != 0)
        raiseFileError("StringToFile", "write", path, errno);
}

std::string StreamToString(std::istream& stream)
{
    std::string content;
    if (!readToEnd(stream, content))
        throw EBrindleError("(StreamToString) The stream could not be read to its end.");
    return content;
}

std::string loadStringFromFile(const std::string& path)
{
    if (!isExistingFile(path))
        throw EBrindleError("(loadStringFromFile) \"" + path + "\" does not exist.");
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        raiseFileError("loadStringFromFile", "open", path, errno != 0 ? errno : EIO);
    std::string content;
    errno = 0;
    if (!readToEnd(file, content))
        raiseFileError("loadStringFromFile", "read", path, errno != 0 ? errno : EIO);
    return content;
}

} // namespace brindle
