// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Types.h"

namespace brindle {

using TMatchMarkers = std::vector<TDynamicIntegerArray>;

// Writes the scorer's diagnostic trace: one block per comparison with both texts lined up at
// the comparison's offset and the whole match-marker table below them. The file holds the
// comparisons of the latest doScore only, so that call clears it first.
class TSoftSearchTrace
{
public:
    explicit TSoftSearchTrace(std::string logFileName);

    const std::string& logFileName() const { return m_logFileName; }

    // Deletes the trace file when there is one.
    void removeLog() const;

    // Appends the block of comparison (si, lj), scored as row r, to the trace file.
    void dumpSoftSearch(std::string_view shorter, std::string_view longer, std::int32_t si, std::int32_t lj,
                        std::int32_t r, const TMatchMarkers& matchMarkers, const TDynamicIntegerArray& rowScores) const;

private:
    std::string m_logFileName;
};

} // namespace brindle
