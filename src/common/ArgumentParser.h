// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace brindle {

// A command line the user must correct; the command line answers with exit code 2.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct ParsedArguments
{
    std::map<std::string, std::string> values; // --name VALUE or --name=VALUE
    std::set<std::string> flags; // --name
    std::vector<std::string> positionals;

    const std::string* value(const std::string& name) const;
    bool has(const std::string& flag) const { return flags.count(flag) != 0; }
};

// Options may come anywhere before "--"; everything after it is positional, so a term
// that starts with a dash can still be searched for.
ParsedArguments parseArguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                               const std::set<std::string>& flagOptions);

} // namespace brindle
