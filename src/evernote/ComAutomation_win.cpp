// SPDX-License-Identifier: GPL-3.0-or-later
#include "evernote/ComAutomation_win.h"

#include <utility>

namespace brindle::com {

namespace {

// The adapters hold their object's reference for as long as the program holds the adapter.
template <class TInterface, class TComInterface>
class TComAdapter : public TInterface
{
public:
    explicit TComAdapter(TComRef<TComInterface> object)
        : m_object(std::move(object))
    {
    }

protected:
    TComRef<TComInterface> m_object;
};

// A name method's BSTR, as UTF-16; a null BSTR is the empty name.
template <class TComInterface>
std::u16string readName(TComInterface& object)
{
    TBstr name;
    callObject([&] { return object.Name(name.receive()); });
    return name.text();
}

class TComTag : public TComAdapter<brindle::ITag, ITag>
{
public:
    using TComAdapter::TComAdapter;
    std::u16string Name() override { return readName(*m_object.get()); }
};

class TComNotebook : public TComAdapter<brindle::INotebook, INotebook>
{
public:
    using TComAdapter::TComAdapter;
    std::u16string Name() override { return readName(*m_object.get()); }
};

class TComTagCollection : public TComAdapter<brindle::ITagCollection, ITagCollection>
{
public:
    using TComAdapter::TComAdapter;
    std::int32_t Count() override
    {
        LONG count = 0;
        callObject([&] { return m_object->Count(&count); });
        return count;
    }
    // No object for a call that succeeded: the caller reports the position.
    std::shared_ptr<brindle::ITag> Item(std::int32_t index) override
    {
        TComRef<ITag> tag;
        callObject([&] { return m_object->Item(index, tag.receive()); });
        if (!tag)
            return nullptr;
        return std::make_shared<TComTag>(std::move(tag));
    }
};

// Whatever an enumerator delivers that is not a notebook: present, but of no interface the
// program asks for.
class TComOtherObject : public brindle::IAutomationObject
{
};

// The object through its adapter when it has the adapter's interface, otherwise as some other
// object, which the walk over a collection tells apart.
template <class TAdapter, class TInterface>
std::shared_ptr<brindle::IAutomationObject> wrapAs(IUnknown* object, REFIID iid)
{
    auto wanted = queryInterface<TInterface>(object, iid);
    if (!wanted)
        return std::make_shared<TComOtherObject>();
    return std::make_shared<TAdapter>(std::move(wanted));
}

std::shared_ptr<brindle::IAutomationObject> wrapEnumeratedItem(const VARIANT& item)
{
    IUnknown* object = nullptr;
    if (V_VT(&item) == VT_DISPATCH)
        object = V_DISPATCH(&item);
    else if (V_VT(&item) == VT_UNKNOWN)
        object = V_UNKNOWN(&item);
    return wrapAs<TComNotebook, INotebook>(object, IID_INotebook);
}

// The enumerator's own result codes go back to the caller unchanged, as the walk over it
// judges them.
class TComEnumVariant : public TComAdapter<brindle::IEnumVariant, IEnumVARIANT>
{
public:
    using TComAdapter::TComAdapter;
    HResult Reset() override { return m_object->Reset(); }
    HResult Next(std::shared_ptr<brindle::IAutomationObject>& item) override
    {
        item.reset();
        VARIANT fetched;
        VariantInit(&fetched);
        ULONG count = 0;
        const HRESULT result = m_object->Next(1, &fetched, &count);
        if (result == S_OK && count == 1) {
            try {
                item = wrapEnumeratedItem(fetched);
            } catch (...) {
                VariantClear(&fetched);
                throw;
            }
        }
        VariantClear(&fetched);
        return result;
    }
};

class TComNotebookCollection : public TComAdapter<brindle::INotebookCollection, INotebookCollection>
{
public:
    using TComAdapter::TComAdapter;
    std::shared_ptr<brindle::IAutomationObject> NewEnum() override
    {
        TComRef<IUnknown> object;
        callObject([&] { return m_object->NewEnum(object.receive()); });
        return wrapAs<TComEnumVariant, IEnumVARIANT>(object.get(), IID_IEnumVARIANT);
    }
};

class TComEvernote : public TComAdapter<brindle::IEvernote, IEvernote>
{
public:
    using TComAdapter::TComAdapter;
    void Login(const std::u16string& userName, const std::u16string& password, std::int32_t flags) override
    {
        const TBstr user(userName);
        const TBstr secret(password);
        callObject([&] { return m_object->Login(user.get(), secret.get(), flags); });
    }
    std::shared_ptr<brindle::ITagCollection> Tags() override
    {
        TComRef<ITagCollection> tags;
        callObject([&] { return m_object->Tags(tags.receive()); });
        if (!tags)
            return nullptr;
        return std::make_shared<TComTagCollection>(std::move(tags));
    }
    std::shared_ptr<brindle::INotebookCollection> Notebooks() override
    {
        TComRef<INotebookCollection> notebooks;
        callObject([&] { return m_object->Notebooks(notebooks.receive()); });
        if (!notebooks)
            return nullptr;
        return std::make_shared<TComNotebookCollection>(std::move(notebooks));
    }
};

} // namespace

std::shared_ptr<brindle::IEvernote> wrapEvernote(TComRef<IEvernote> evernote)
{
    return std::make_shared<TComEvernote>(std::move(evernote));
}

std::shared_ptr<brindle::IEvernote> createComEvernote()
{
    TComRef<IEvernote> evernote;
    callObject([&] {
        return CoCreateInstance(CLSID_CoEvernote, nullptr, CLSCTX_ALL, IID_IEvernote,
                                reinterpret_cast<void**>(evernote.receive()));
    });
    return wrapEvernote(std::move(evernote));
}

} // namespace brindle::com
