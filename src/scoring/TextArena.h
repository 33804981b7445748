// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace brindle {

// Keeps copies of many small texts in a few large blocks. A search stores hundreds of
// thousands of tag names with their scores; one heap allocation per name would cost more
// than the scoring itself, mostly in fresh memory. The copies live as long as the arena.
class TTextArena
{
public:
    // A view of the arena's own copy of text.
    std::string_view store(std::string_view text);

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr; // the unused end of the newest block
    std::size_t m_left = 0;
};

} // namespace brindle
