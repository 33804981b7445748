// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/BrindleError.h"

namespace brindle {

// The notes client's automation objects, as the program sees them: on Windows the client's COM
// library, on Linux the local notes client. Each interface holds just the methods the program
// calls. Every method either does its work or raises EOleError, as a failing HRESULT does.

// A failed call into an automation object: the error code (an HRESULT) and the description the
// object gave. The message is the description, as the platform's OLE exception has it.
class EOleError : public EBrindleError
{
public:
    EOleError(std::int32_t errorCode, const std::string& description)
        : EBrindleError(description)
        , m_errorCode(errorCode)
    {
    }

    std::int32_t errorCode() const { return m_errorCode; }
    std::string description() const { return what(); }

private:
    std::int32_t m_errorCode;
};

// A failure that the client explains to the user in words of its own: the local notes client's
// store that does not exist yet or has no account, a store it cannot use, a full disk. Its
// message is the sentence the user reads; it stays an EOleError with E_FAIL for every caller
// that treats failed calls alike.
class EClientExplainedError : public EOleError
{
public:
    using EOleError::EOleError;
};

// Result codes of the enumerator, as HRESULTs: negative values are failures.
using HResult = std::int32_t;
inline constexpr HResult kS_OK = 0;
inline constexpr HResult kS_FALSE = 1;
inline constexpr HResult kE_FAIL = static_cast<HResult>(0x80004005u);

inline bool failed(HResult result)
{
    return result < 0;
}

// Any object an enumerator can deliver; callers ask for the interface they need with
// dynamic_pointer_cast, as they would ask COM's QueryInterface.
class IAutomationObject
{
public:
    virtual ~IAutomationObject() = default;
};

class ITag : public IAutomationObject
{
public:
    virtual std::u16string Name() = 0;
};

class ITagCollection : public IAutomationObject
{
public:
    virtual std::int32_t Count() = 0;
    // index runs from 1 to Count().
    virtual std::shared_ptr<ITag> Item(std::int32_t index) = 0;
};

class INotebook : public IAutomationObject
{
public:
    virtual std::u16string Name() = 0;
};

// The standard variant enumerator: Reset, then Next one item at a time. Next reports kS_OK with
// an item, kS_FALSE with none when the walk is over, or a failure code.
class IEnumVariant : public IAutomationObject
{
public:
    virtual HResult Reset() = 0;
    virtual HResult Next(std::shared_ptr<IAutomationObject>& item) = 0;
};

class INotebookCollection : public IAutomationObject
{
public:
    // The collection's enumerator object (_NewEnum); it may be an object that is no IEnumVariant.
    virtual std::shared_ptr<IAutomationObject> NewEnum() = 0;
};

class IEvernote : public IAutomationObject
{
public:
    // Logs the client in to the account; `flags` is always 0.
    virtual void Login(const std::u16string& userName, const std::u16string& password, std::int32_t flags) = 0;
    virtual std::shared_ptr<ITagCollection> Tags() = 0;
    virtual std::shared_ptr<INotebookCollection> Notebooks() = 0;
};

} // namespace brindle
