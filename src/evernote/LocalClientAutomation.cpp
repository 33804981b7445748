// SPDX-License-Identifier: GPL-3.0-or-later
#include "evernote/LocalClientAutomation.h"

#include <filesystem>
#include <utility>
#include <vector>

#include <sodium.h>

#include "common/WideString.h"
#include "evernote/NamedAutomationObject.h"
#include "localclient/store/NotesClientGuidance.h"
#include "localclient/store/NotesStore.h"

namespace brindle {

namespace {

// Runs one call of the automation object; a store failure leaves it as a COM failure would,
// with the store's message for the user.
template <class F>
auto automationCall(F&& call) -> decltype(call())
{
    try {
        return call();
    } catch (const EOleError&) {
        throw;
    } catch (const std::exception& e) {
        throw EClientExplainedError(kE_FAIL, e.what());
    }
}

using TLocalTag = TNamedAutomationObject<ITag>;
using TLocalNotebook = TNamedAutomationObject<INotebook>;

class TLocalTagCollection : public ITagCollection
{
public:
    explicit TLocalTagCollection(std::vector<std::string> names)
        : m_names(std::move(names))
    {
    }
    std::int32_t Count() override { return static_cast<std::int32_t>(m_names.size()); }
    std::shared_ptr<ITag> Item(std::int32_t index) override
    {
        if (index < 1 || static_cast<std::size_t>(index) > m_names.size())
            throw EOleError(kE_FAIL,
                            "(TLocalTagCollection.Item) The index " + std::to_string(index) + " is out of range.");
        return std::make_shared<TLocalTag>(
            StringToWideString(m_names[static_cast<std::size_t>(index - 1)], kCodePageUtf8));
    }

private:
    std::vector<std::string> m_names;
};

class TLocalNotebookEnumerator : public IEnumVariant
{
public:
    explicit TLocalNotebookEnumerator(std::vector<std::string> names)
        : m_names(std::move(names))
    {
    }
    HResult Reset() override
    {
        m_position = 0;
        return kS_OK;
    }
    HResult Next(std::shared_ptr<IAutomationObject>& item) override
    {
        if (m_position >= m_names.size())
            return kS_FALSE;
        item = std::make_shared<TLocalNotebook>(StringToWideString(m_names[m_position++], kCodePageUtf8));
        return kS_OK;
    }

private:
    std::vector<std::string> m_names;
    std::size_t m_position = 0;
};

class TLocalNotebookCollection : public INotebookCollection
{
public:
    explicit TLocalNotebookCollection(std::vector<std::string> names)
        : m_names(std::move(names))
    {
    }
    std::shared_ptr<IAutomationObject> NewEnum() override
    {
        return std::make_shared<TLocalNotebookEnumerator>(m_names);
    }

private:
    std::vector<std::string> m_names;
};

// The password as UTF-8, wiped when it goes out of scope.
class TSecretText
{
public:
    // The password reaches the store in the form it was typed: the store checks it as it is and
    // precomposed, so that accounts hashed from either form log in.
    explicit TSecretText(const std::u16string& text)
        : m_text(utf16ToUtf8AsTyped(text))
    {
    }
    ~TSecretText() { sodium_memzero(m_text.data(), m_text.size()); }
    TSecretText(const TSecretText&) = delete;
    TSecretText& operator=(const TSecretText&) = delete;
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace

TLocalClientAutomation::TLocalClientAutomation(std::string storePath)
    : m_storePath(std::move(storePath))
{
}

TLocalClientAutomation::~TLocalClientAutomation() = default;

// A store that is not there yet is the first start of a new user, not a fault: the login
// fails with a description that says how to bring the notes in.
TNotesStore& TLocalClientAutomation::store()
{
    std::error_code ignored;
    if (!m_store && !std::filesystem::exists(m_storePath, ignored))
        throw EClientExplainedError(kE_FAIL, missingStoreDescription(m_storePath));
    if (!m_store)
        m_store = std::make_unique<TNotesStore>(m_storePath, TNotesStore::TOpenMode::MustExist);
    return *m_store;
}

const std::string& TLocalClientAutomation::loggedInAccount(const char* routine) const
{
    if (!m_account)
        throw EOleError(kE_FAIL, routineMessage(routine, "The client is not logged in."));
    return *m_account;
}

void TLocalClientAutomation::Login(const std::u16string& userName, const std::u16string& password, std::int32_t)
{
    automationCall([&] {
        const std::string name = WideStringToString(userName, kCodePageUtf8);
        const TSecretText secret(password);
        switch (store().checkLogin(name, secret.text())) {
        case TLoginCheck::UnknownUser:
            if (store().accountNames().empty())
                throw EClientExplainedError(kE_FAIL, noAccountDescription());
            throw EOleError(kUnknownUserCode, "A syntax error occurred trying to evaluate a query string");
        case TLoginCheck::WrongPassword:
            throw EOleError(kWrongPasswordCode, "An invalid field name was used in a query string");
        case TLoginCheck::Accepted:
            break;
        }
        store().setCurrentAccount(name);
        m_account = name;
    });
}

std::shared_ptr<ITagCollection> TLocalClientAutomation::Tags()
{
    return automationCall([&]() -> std::shared_ptr<ITagCollection> {
        return std::make_shared<TLocalTagCollection>(store().tagNames(loggedInAccount("TLocalClientAutomation.Tags")));
    });
}

std::shared_ptr<INotebookCollection> TLocalClientAutomation::Notebooks()
{
    return automationCall([&]() -> std::shared_ptr<INotebookCollection> {
        return std::make_shared<TLocalNotebookCollection>(
            store().notebookNames(loggedInAccount("TLocalClientAutomation.Notebooks")));
    });
}

} // namespace brindle
