// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/DateTime.h"

namespace brindle {

// A new GUID in its 38-character text form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// upper-case hexadecimal, random (version 4).
std::string createUniqueID();

inline constexpr std::string_view kIID_IPostMessageUserData = "{32F79C31-F0A7-40B6-AFFD-2221CB20A84D}";

// An object that can travel with a posted message: reference-counted, so that the poster and
// every message in flight each hold one reference, and the last release frees it. The count is
// atomic because a receiver on another thread may release it. Objects start with no
// references; hold them in a TRef.
class TPostMessageUserData
{
public:
    explicit TPostMessageUserData(std::string userMessage);
    TPostMessageUserData(const TPostMessageUserData&) = delete;
    TPostMessageUserData& operator=(const TPostMessageUserData&) = delete;

    void addRef() noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void release() noexcept
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    std::int32_t refCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

    // Whether the object implements the interface with this identifier.
    virtual bool supportsInterface(std::string_view iid) const { return iid == kIID_IPostMessageUserData; }

    const std::string& getUserMessage() const { return m_userMessage; }
    void setUserMessage(std::string text) { m_userMessage = std::move(text); }
    TPostMessageUserData* GetObject() { return this; }
    std::int32_t getRepostCount() const { return m_repostCount; }
    TDateTime getCreationDateTime() const { return m_creationDateTime; }
    void setCreationDateTime(TDateTime value) { m_creationDateTime = value; }
    std::int32_t getSecondsSinceCreation() const;
    const std::string& getPostedBy() const { return m_postedBy; }
    void setPostedBy(std::string text) { m_postedBy = std::move(text); }
    const std::string& GetID() const { return m_id; }
    void incRepostCount();

protected:
    virtual ~TPostMessageUserData() = default;

private:
    std::atomic<std::int32_t> m_refCount{0};
    std::string m_userMessage;
    std::int32_t m_repostCount = 0;
    TDateTime m_creationDateTime = 0.0;
    std::string m_postedBy;
    std::string m_id;
};

// One counted reference to a TPostMessageUserData (or a descendant): adds a reference when it
// takes the object and releases it when it lets go.
template <class T>
class TRef
{
public:
    TRef() = default;
    TRef(T* object)
        : m_object(object) // NOLINT(google-explicit-constructor): a reference from a new object reads naturally
    {
        if (m_object)
            m_object->addRef();
    }
    TRef(const TRef& other)
        : TRef(other.m_object)
    {
    }
    TRef(TRef&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    TRef& operator=(TRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~TRef()
    {
        if (m_object)
            m_object->release();
    }

    // Takes over a reference somebody already counted (one that travelled with a message).
    static TRef adopt(T* object)
    {
        TRef ref;
        ref.m_object = object;
        return ref;
    }
    // Gives up the reference without releasing it, for a message to carry.
    T* detach() noexcept { return std::exchange(m_object, nullptr); }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

} // namespace brindle
