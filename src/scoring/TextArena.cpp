// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/TextArena.h"

#include <algorithm>
#include <cstring>

#include "common/Prefault.h"

namespace brindle {

std::string_view TTextArena::store(std::string_view text)
{
    if (text.empty())
        return {};
    if (text.size() > m_left) {
        // A text longer than a block gets a block of its own size.
        const std::size_t size = std::max(kBlockSize, text.size());
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        prefaultForWriting(m_blocks.back().get(), size);
        m_free = m_blocks.back().get();
        m_left = size;
    }
    char* copy = m_free;
    std::memcpy(copy, text.data(), text.size());
    m_free += text.size();
    m_left -= text.size();
    return {copy, text.size()};
}

} // namespace brindle
