// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>

namespace brindle {

// A tag or a notebook: an automation object that has nothing but its name.
template <class TInterface>
class TNamedAutomationObject : public TInterface
{
public:
    explicit TNamedAutomationObject(std::u16string name)
        : m_name(std::move(name))
    {
    }
    std::u16string Name() override { return m_name; }

private:
    std::u16string m_name;
};

} // namespace brindle
