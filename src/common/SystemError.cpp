#include "common/SystemError.h"

#include <string.h>

namespace brindle {

std::string systemErrorText(int errnum)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in `buffer`.
    return ::strerror_r(errnum, buffer, sizeof buffer);
}

} // namespace brindle
