#pragma once

#include <string>

namespace brindle {

// The platform's text for an errno value ("No such file or directory").
std::string systemErrorText(int errnum);

} // namespace brindle
