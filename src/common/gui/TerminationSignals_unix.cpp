// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/TerminationSignals.h"

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "common/BrindleError.h"
#include "common/SystemError.h"

namespace brindle {

namespace {

// The two signals handled, in the order g_previous is indexed, so the constructor's and
// destructor's loops pair each signal with its own saved disposition.
constexpr std::array<int, 2> kSignals = {SIGTERM, SIGINT};

// The write end of the pipe, for the handler; -1 while no instance listens.
volatile std::sig_atomic_t g_writeEnd = -1;
struct sigaction g_previous[std::size(kSignals)] = {};

// Runs in signal context, so it only writes one byte to the non-blocking pipe; with the pipe full
// the byte is dropped, and the bytes already waiting still wake the notifier.
extern "C" void onTerminationSignal(int)
{
    // write can change errno under the interrupted code, so errno is put back before returning.
    const int savedErrno = errno;
    const char byte = 1;
    if (g_writeEnd >= 0) [[maybe_unused]]
        const auto written = ::write(g_writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject* parent)
    : QObject(parent)
{
    // O_NONBLOCK keeps the handler's write on a full pipe and the drain loop's read on an empty
    // one from blocking; O_CLOEXEC keeps the pipe out of child processes.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw EBrindleError("TTerminationSignals", "Cannot make the signal pipe: " + systemErrorText(errno));
    g_writeEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        // Drains every waiting byte, so signals that arrive together close the windows once; read
        // gives -1 once the pipe is empty.
        while (::read(m_pipe[0], bytes, sizeof bytes) > 0) { }
        closeWindows();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that a signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

TTerminationSignals::~TTerminationSignals()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    // The previous handlers come back first, then the write end is cleared, then the pipe is
    // closed, so this handler is gone before its descriptor is.
    g_writeEnd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

} // namespace brindle
