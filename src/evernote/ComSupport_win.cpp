// SPDX-License-Identifier: GPL-3.0-or-later
#include "evernote/ComSupport_win.h"

#include "common/WideString.h"
#include "common/WindowsText_win.h"

namespace brindle::com {

namespace {

// An empty result, whether the object left no error information or its description cannot be read,
// makes oleError fall back to the system's text for the HRESULT.
std::string errorInfoDescription()
{
    TComRef<IErrorInfo> info;
    if (GetErrorInfo(0, info.receive()) != S_OK || !info)
        return {};
    TBstr description;
    if (FAILED(info->GetDescription(description.receive())))
        return {};
    return WideStringToString(description.text(), kCodePageUtf8);
}

} // namespace

// SysAllocStringLen copies exactly text.size() units, so embedded zeros survive; a null result can
// only mean the allocation failed.
TBstr::TBstr(std::u16string_view text)
    : m_bstr(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size())))
{
    if (!m_bstr)
        throw oleError(E_OUTOFMEMORY);
}

BSTR* TBstr::receive()
{
    SysFreeString(m_bstr);
    m_bstr = nullptr;
    return &m_bstr;
}

std::u16string TBstr::text() const
{
    // SysStringLen of a null BSTR is 0, so a null string reads as an empty one.
    return std::u16string(reinterpret_cast<const char16_t*>(m_bstr), SysStringLen(m_bstr));
}

EOleError oleError(HRESULT result)
{
    std::string description = errorInfoDescription();
    if (description.empty())
        description = windowsMessageText(static_cast<unsigned long>(result));
    return EOleError(static_cast<std::int32_t>(result), description);
}

} // namespace brindle::com
