// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ArgumentParser.h"

namespace brindle {

const std::string* ParsedArguments::value(const std::string& name) const
{
    const auto it = values.find(name);
    // A null pointer means the option was not given, so an empty value is never confused with a
    // missing one.
    return it == values.end() ? nullptr : &it->second;
}

ParsedArguments parseArguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                               const std::set<std::string>& flagOptions)
{
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only words starting with "--" are options: "-x", "-" and any word after "--" go to the
        // positionals.
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            parsed.positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // "--out=file.txt" gives the name "--out"; without '=', the whole argument is the name.
        const std::string name = arg.substr(0, equals);
        // A value option given more than once keeps its last value.
        if (valueOptions.count(name)) {
            if (equals != std::string::npos)
                parsed.values[name] = arg.substr(equals + 1);
            else if (i + 1 < args.size())
                parsed.values[name] = args[++i];
            else
                throw UsageError("option " + name + " needs a value");
        } else if (flagOptions.count(name) && equals == std::string::npos) {
            parsed.flags.insert(name);
        } else {
            // Also reached for a flag written with '=', such as "--verbose=1". The message quotes
            // the whole argument.
            throw UsageError("unknown option " + arg);
        }
    }
    return parsed;
}

} // namespace brindle
