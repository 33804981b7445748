// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/PostMessageUserData.h"

namespace brindle {

inline constexpr std::string_view kIID_IRegExprHolder = "{668F490D-5118-498E-A078-6E784093FE78}";

// A compiled regular expression with its current match. The operations keep this order, the
// order callers through the interface rely on.
class IRegExprHolder
{
public:
    // The number of the last capture group that took part in the current match; 0 without one.
    virtual std::int32_t getNumMatches() const = 0;
    // The whole match (index 0) or one capture group's text.
    virtual std::string GetMatch(std::int32_t index) const = 0;
    virtual bool matchOne(std::string_view text) = 0;
    // Searches `text` from its start and remembers the match.
    virtual bool Exec(std::string_view text) = 0;
    // Searches on after the current match in the same text.
    virtual bool ExecNext() = 0;

protected:
    ~IRegExprHolder() = default;
};

// A Perl-style regular expression over PCRE2's 8-bit API, on byte strings (no UTF mode, so any
// bytes can be searched). Defaults: letter case counts, a dot also matches line breaks, '^' and
// '$' anchor at the ends of the whole text only; inline modifiers such as (?i) change them.
// Reference-counted: hold it in a TRef.
class TRegExprHolder : public TPostMessageUserData, public IRegExprHolder
{
public:
    explicit TRegExprHolder(std::string pattern);

    bool supportsInterface(std::string_view iid) const override;

    std::int32_t getNumMatches() const override;
    std::string GetMatch(std::int32_t index) const override;
    bool matchOne(std::string_view text) override;
    bool Exec(std::string_view text) override;
    bool ExecNext() override;

    const std::string& getPattern() const { return m_pattern; }

private:
    ~TRegExprHolder() override;

    bool search(std::size_t startOffset);

    struct Engine;
    std::string m_pattern;
    Engine* m_engine;
    std::string m_subject;
    bool m_found = false;
    std::int32_t m_lastGroup = 0;
};

} // namespace brindle
