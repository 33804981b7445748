// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <streambuf>

namespace brindle {

// An output stream's buffer that writes to a file descriptor (standard output, for the command
// lines). The first write that fails is remembered: every later write and sync fails with it,
// and sync() leaves its errno in errno, so a last pubsync() tells why the output was lost even
// when the failure came long before (the standard streams forget the reason).
class TFileDescriptorBuffer final : public std::streambuf
{
public:
    explicit TFileDescriptorBuffer(int fd);
    ~TFileDescriptorBuffer() override;

    TFileDescriptorBuffer(const TFileDescriptorBuffer&) = delete;
    TFileDescriptorBuffer& operator=(const TFileDescriptorBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool writeOut(const char* text, std::size_t count);
    bool flushBuffer();

    int m_fd;
    int m_error = 0;
    std::array<char, 64 * 1024> m_buffer;
};

} // namespace brindle
