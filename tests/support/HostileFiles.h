// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "RaisedMessage.h"

namespace brindle {

// A user who owns nothing on the machine, to whom tests run as root give files and folders.
inline constexpr uid_t kOtherUser = 65534;

inline bool canGiveFilesAway()
{
    return ::geteuid() == 0;
}

inline void giveTo(const std::string& path, uid_t user)
{
    if (::lchown(path.c_str(), user, static_cast<gid_t>(-1)) != 0)
        throw EBrindleError("giveTo", "Cannot give \"" + path + "\" away.");
}

// Sets the process's umask for the life of the object.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask)
        : m_old(::umask(mask))
    {
    }
    ~ScopedUmask() { ::umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};

// The message `action` raises, or "(waits)" when it has not returned within 10 seconds, most
// likely blocked opening the named pipe `pipe`: a writer then opens the pipe to let it go on.
template <class F>
std::string raisedWithoutWaiting(F&& action, const std::string& pipe)
{
    auto raised = std::async(std::launch::async, [&] { return raisedMessage(action); });
    if (raised.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return raised.get();
    ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    ::close(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK));
    raised.wait();
    return "(waits)";
}

} // namespace brindle
