// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/CaseFolding.h"

#include <locale.h>
#include <wctype.h>

#include "common/BrindleError.h"

namespace brindle {

namespace {

// The C.UTF-8 locale's case tables cover all of Unicode (é/É, σ/Σ ...); the plain "C" locale
// folds ASCII only. Created once and kept for the life of the process.
locale_t caseLocale()
{
    static const locale_t locale = [] {
        const locale_t created = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        if (created == locale_t{})
            throw EBrindleError("caseLocale",
                                "The locale C.UTF-8 is not installed; comparing texts without "
                                "case needs it.");
        return created;
    }();
    return locale;
}

} // namespace

char32_t platformUpperOfLower(char32_t c)
{
    const locale_t locale = caseLocale();
    return static_cast<char32_t>(towupper_l(towlower_l(static_cast<wint_t>(c), locale), locale));
}

} // namespace brindle
