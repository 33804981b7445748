// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/OutputBuffer.h"

#include <cerrno>
#include <string_view>

#include "common/FileIO.h"

namespace brindle {

TFileDescriptorBuffer::TFileDescriptorBuffer(int fd)
    : m_fd(fd)
{
    // The put area spans the whole 64 KiB array. Characters collect there until it fills or a
    // flush is asked for.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

TFileDescriptorBuffer::~TFileDescriptorBuffer()
{
    flushBuffer();
}

bool TFileDescriptorBuffer::writeOut(const char* text, std::size_t count)
{
    // After the first failure writeFully is never called again, and its nonzero result stays as
    // the error.
    if (m_error == 0)
        m_error = writeFully(m_fd, std::string_view(text, count));
    return m_error == 0;
}

bool TFileDescriptorBuffer::flushBuffer()
{
    const auto pending = static_cast<std::size_t>(pptr() - pbase());
    // The put area is reset before the write, so buffered bytes are dropped even when the write
    // fails and are never retried.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return writeOut(m_buffer.data(), pending);
}

TFileDescriptorBuffer::int_type TFileDescriptorBuffer::overflow(int_type c)
{
    if (!flushBuffer())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

// Text larger than the buffer goes out in one write after what is buffered.
std::streamsize TFileDescriptorBuffer::xsputn(const char* text, std::streamsize count)
{
    if (count <= epptr() - pptr())
        return std::streambuf::xsputn(text, count);
    // Returning 0 tells the stream nothing was written, and it sets badbit.
    if (!flushBuffer() || !writeOut(text, static_cast<std::size_t>(count)))
        return 0;
    return count;
}

int TFileDescriptorBuffer::sync()
{
    if (flushBuffer())
        return 0;
    // A failure long before this sync still shows its own errno here.
    errno = m_error;
    return -1;
}

} // namespace brindle
