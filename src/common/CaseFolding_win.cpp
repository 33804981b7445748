// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/CaseFolding.h"

#include <windows.h>

namespace brindle {

namespace {

// CharLower and CharUpper take a single character in the low word of the pointer argument.
wchar_t mapped(wchar_t c, LPWSTR(WINAPI* map)(LPWSTR))
{
    return static_cast<wchar_t>(reinterpret_cast<ULONG_PTR>(map(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)))));
}

} // namespace

// The system's tables cover the Basic Multilingual Plane, one UTF-16 unit at a time; the few
// cased letters beyond it are left as they are. Unlike C.UTF-8's, they leave the Kelvin sign and
// the long s apart from K and S.
char32_t platformUpperOfLower(char32_t c)
{
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
        return c;
    return mapped(mapped(static_cast<wchar_t>(c), ::CharLowerW), ::CharUpperW);
}

} // namespace brindle
