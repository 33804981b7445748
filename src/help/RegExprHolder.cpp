// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/RegExprHolder.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <limits>
#include <memory>
#include <new>

#include "common/BrindleError.h"

namespace brindle {

namespace {

std::string pcre2Message(int code)
{
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    return length < 0 ? "PCRE2 error " + std::to_string(code) : std::string(reinterpret_cast<char*>(buffer));
}

} // namespace

// The compiled pattern, its match data, and a match context whose match limit is lifted: one
// search over a large document legitimately takes more steps than PCRE2's default allows.
// Callers keep searches linear by what they search (see HelpCode.cpp).
struct TRegExprHolder::Engine
{
    pcre2_code* code = nullptr;
    pcre2_match_data* matchData = nullptr;
    pcre2_match_context* context = nullptr;

    ~Engine()
    {
        pcre2_match_context_free(context);
        pcre2_match_data_free(matchData);
        pcre2_code_free(code);
    }
};

TRegExprHolder::TRegExprHolder(std::string pattern)
    : TPostMessageUserData("TRegExprHolder")
    , m_pattern(std::move(pattern))
    , m_engine(nullptr)
{
    if (m_pattern.empty())
        throw EBrindleError("TRegExprHolder.Create", "The regular expression can not be empty.");
    auto engine = std::make_unique<Engine>();
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    engine->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(m_pattern.data()), m_pattern.size(), PCRE2_DOTALL,
                                 &errorCode, &errorOffset, nullptr);
    if (engine->code == nullptr)
        throw EBrindleError("TRegExprHolder.Create",
                            pcre2Message(errorCode) + " at offset " + std::to_string(errorOffset)
                                + " of the regular expression " + m_pattern);
    // JIT is an optimisation only: without it (an engine built without JIT, or no executable
    // memory) the interpreter gives the same answers.
    pcre2_jit_compile(engine->code, PCRE2_JIT_COMPLETE);
    engine->matchData = pcre2_match_data_create_from_pattern(engine->code, nullptr);
    engine->context = pcre2_match_context_create(nullptr);
    if (engine->matchData == nullptr || engine->context == nullptr)
        throw std::bad_alloc();
    pcre2_set_match_limit(engine->context, std::numeric_limits<std::uint32_t>::max());
    m_engine = engine.release();
}

TRegExprHolder::~TRegExprHolder()
{
    delete m_engine;
}

bool TRegExprHolder::supportsInterface(std::string_view iid) const
{
    return iid == kIID_IRegExprHolder || TPostMessageUserData::supportsInterface(iid);
}

std::int32_t TRegExprHolder::getNumMatches() const
{
    return m_found ? m_lastGroup : 0;
}

std::string TRegExprHolder::GetMatch(std::int32_t index) const
{
    if (!m_found)
        throw EBrindleError("TRegExprHolder.getMatch",
                            "There is no current match active in the regular expression object.");
    if (index < 0 || index > getNumMatches())
        throw EBrindleError("TRegExprHolder.getMatch", "Invalid index.");
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_engine->matchData);
    const PCRE2_SIZE begin = ovector[2 * static_cast<std::size_t>(index)];
    const PCRE2_SIZE end = ovector[2 * static_cast<std::size_t>(index) + 1];
    // A group below the last one that took part may itself be unset.
    if (begin == PCRE2_UNSET)
        return {};
    return m_subject.substr(begin, end - begin);
}

bool TRegExprHolder::matchOne(std::string_view text)
{
    return Exec(text);
}

bool TRegExprHolder::Exec(std::string_view text)
{
    m_subject.assign(text);
    return search(0);
}

bool TRegExprHolder::ExecNext()
{
    if (!m_found)
        return false;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_engine->matchData);
    // After an empty match the next search starts one byte further, or it would find the
    // same empty match again.
    const std::size_t next = ovector[1] > ovector[0] ? ovector[1] : ovector[1] + 1;
    if (next > m_subject.size()) {
        m_found = false;
        return false;
    }
    return search(next);
}

bool TRegExprHolder::search(std::size_t startOffset)
{
    m_found = false;
    m_lastGroup = 0;
    const int result = pcre2_match(m_engine->code, reinterpret_cast<PCRE2_SPTR>(m_subject.data()), m_subject.size(),
                                   startOffset, 0, m_engine->matchData, m_engine->context);
    if (result == PCRE2_ERROR_NOMATCH)
        return false;
    if (result < 0)
        throw EBrindleError("TRegExprHolder.Exec", pcre2Message(result));
    // The match data is sized from the pattern, so the result is never 0 (ovector too small).
    m_lastGroup = result - 1;
    m_found = true;
    return true;
}

} // namespace brindle
