// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SecretStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <sys/stat.h>

#include <libsecret/secret.h>

#include "common/BrindleError.h"

namespace brindle {

namespace {

// libsecret, and GLib with it, is loaded only when a login is stored or read: every other command
// (a tag-file search, "score") starts without GLib's type system and D-Bus worker thread. The
// header gives the calls their types; the library itself is never linked.
constexpr const char* kLibraryName = "libsecret-1.so.0";
constexpr const char* kApplication = "brindle";

const SecretSchema kLoginSchema = {
    .name = "brindle.StoredLogin",
    .flags = SECRET_SCHEMA_NONE,
    .attributes = {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                   {"settings-file", SECRET_SCHEMA_ATTRIBUTE_STRING},
                   {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                   {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    .reserved = 0,
    .reserved1 = nullptr,
    .reserved2 = nullptr,
    .reserved3 = nullptr,
    .reserved4 = nullptr,
    .reserved5 = nullptr,
    .reserved6 = nullptr,
    .reserved7 = nullptr,
};

struct TLibsecret
{
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_lookup_sync) lookup = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&secret_password_free) freePassword = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    decltype(&g_cancellable_new) newCancellable = nullptr;
    decltype(&g_cancellable_cancel) cancel = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_utf8_validate) validUtf8 = nullptr;
};

struct TLoadedLibsecret
{
    std::optional<TLibsecret> calls;
    std::string whyNot;
};

template <class TFunction>
bool bind(void* library, const char* name, TFunction& function)
{
    function = reinterpret_cast<TFunction>(::dlsym(library, name));
    return function != nullptr;
}

TLoadedLibsecret loadLibsecret()
{
    // Never closed: GLib cannot be unloaded once its types are registered.
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return {std::nullopt, std::string("libsecret cannot be loaded: ") + ::dlerror()};
    TLibsecret calls;
    // dlsym on the library's handle also finds GLib's functions, which it depends on.
    const bool bound = bind(library, "secret_password_store_sync", calls.store)
        && bind(library, "secret_password_lookup_sync", calls.lookup)
        && bind(library, "secret_password_clear_sync", calls.clear)
        && bind(library, "secret_password_free", calls.freePassword) && bind(library, "g_error_free", calls.freeError)
        && bind(library, "g_cancellable_new", calls.newCancellable)
        && bind(library, "g_cancellable_cancel", calls.cancel) && bind(library, "g_object_unref", calls.unref)
        && bind(library, "g_utf8_validate", calls.validUtf8);
    if (!bound)
        return {std::nullopt, std::string("the installed libsecret lacks a function: ") + ::dlerror()};
    return {calls, {}};
}

const TLoadedLibsecret& libsecret()
{
    static const TLoadedLibsecret loaded = loadLibsecret();
    return loaded;
}

// GLib finds the session bus through DBUS_SESSION_BUS_ADDRESS, then the socket
// $XDG_RUNTIME_DIR/bus, and failing both runs "dbus-launch --autolaunch", which starts a bus of
// its own for the X display and leaves it running. Only a bus that already runs is used.
std::optional<std::string> whyNoSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        if (std::string_view(address).find("autolaunch:") != std::string_view::npos)
            return "the session bus address asks for a bus to be launched (\"autolaunch:\")";
        return std::nullopt;
    }
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    struct stat status
    {
    };
    if (runtimeFolder != nullptr && *runtimeFolder != '\0'
        && ::stat((std::string(runtimeFolder) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
        return std::nullopt;
    return "no D-Bus session bus runs (DBUS_SESSION_BUS_ADDRESS is not set and there is no $XDG_RUNTIME_DIR/bus)";
}

// libsecret with a session bus to use, or null and why not. The bus comes first, so that a
// machine without one never loads GLib at all.
const TLibsecret* reachableLibsecret(std::string& whyNot)
{
    if (std::optional<std::string> noBus = whyNoSessionBus()) {
        whyNot = *noBus;
        return nullptr;
    }
    const TLoadedLibsecret& loaded = libsecret();
    if (!loaded.calls) {
        whyNot = loaded.whyNot;
        return nullptr;
    }
    return &*loaded.calls;
}

// Cancels one call's GCancellable when kSecretStoreWaitSeconds have passed: a Secret Service
// that hangs, or an unlock prompt nobody answers, must not hold the program forever.
class TDeadline
{
public:
    explicit TDeadline(const TLibsecret& calls)
        : m_calls(calls)
        , m_cancellable(calls.newCancellable())
        , m_watch([this] { watch(); })
    {
    }
    ~TDeadline()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_wake.notify_one();
        m_watch.join();
        m_calls.unref(m_cancellable);
    }
    TDeadline(const TDeadline&) = delete;
    TDeadline& operator=(const TDeadline&) = delete;

    GCancellable* cancellable() const { return m_cancellable; }
    bool expired() const { return m_expired; }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::seconds(kSecretStoreWaitSeconds), [this] { return m_finished; }))
            return;
        m_expired = true;
        m_calls.cancel(m_cancellable);
    }

    const TLibsecret& m_calls;
    GCancellable* const m_cancellable;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_finished = false;
    std::atomic<bool> m_expired = false;
    std::thread m_watch;
};

// Runs one libsecret call under a deadline; what went wrong, or nothing when it succeeded.
template <class TCall>
std::optional<std::string> failureOf(const TLibsecret& calls, TCall&& call)
{
    const TDeadline deadline(calls);
    GError* error = nullptr;
    call(deadline.cancellable(), &error);
    if (error == nullptr)
        return std::nullopt;
    std::string message = deadline.expired()
        ? "the Secret Service did not answer within " + std::to_string(kSecretStoreWaitSeconds) + " seconds"
        : std::string(error->message);
    calls.freeError(error);
    return message;
}

// D-Bus carries text as UTF-8 only, and libsecret takes C strings.
bool isDBusText(const TLibsecret& calls, std::string_view text)
{
    return calls.validUtf8(text.data(), static_cast<gssize>(text.size()), nullptr) != 0;
}

bool isDBusOwner(const TLibsecret& calls, const TSecretOwner& owner)
{
    return isDBusText(calls, owner.settingsFile) && isDBusText(calls, owner.userName);
}

} // namespace

std::string_view secretStoreName()
{
    return "secret-service";
}

TSecretStoreResult storeSecret(const TSecretOwner& owner, std::string_view password)
{
    TSecretStoreResult result;
    const TLibsecret* calls = reachableLibsecret(result.whyNot);
    if (calls == nullptr)
        return result;
    if (!isDBusOwner(*calls, owner) || !isDBusText(*calls, password)) {
        result.whyNot = "the Secret Service holds UTF-8 text only, and the login is not";
        return result;
    }
    const std::string label = "Brindle login of " + owner.userName;
    const std::string secret(password);
    const std::optional<std::string> failure = failureOf(*calls, [&](GCancellable* cancellable, GError** error) {
        calls->store(&kLoginSchema, SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), cancellable, error,
                     "application", kApplication, "settings-file", owner.settingsFile.c_str(), "user",
                     owner.userName.c_str(), nullptr);
    });
    if (failure)
        result.whyNot = "the Secret Service did not take the password: " + *failure;
    result.kept = !failure;
    return result;
}

std::optional<std::string> lookupSecret(const TSecretOwner& owner, std::string_view /*settingsText*/)
{
    std::string whyNot;
    const TLibsecret* calls = reachableLibsecret(whyNot);
    if (calls == nullptr)
        throw EBrindleError(
            "lookupSecret",
            "The stored login's password is kept in the desktop's secret store, which cannot be reached: " + whyNot
                + ".");
    // Such an owner could never have been stored.
    if (!isDBusOwner(*calls, owner))
        return std::nullopt;
    gchar* password = nullptr;
    const std::optional<std::string> failure = failureOf(*calls, [&](GCancellable* cancellable, GError** error) {
        password = calls->lookup(&kLoginSchema, cancellable, error, "application", kApplication, "settings-file",
                                 owner.settingsFile.c_str(), "user", owner.userName.c_str(), nullptr);
    });
    if (failure)
        throw EBrindleError("lookupSecret", "The Secret Service did not give the stored login's password: " + *failure);
    if (password == nullptr)
        return std::nullopt;
    std::string text(password);
    calls->freePassword(password);
    return text;
}

void clearSecret(const TSecretOwner& owner)
{
    std::string whyNot;
    const TLibsecret* calls = reachableLibsecret(whyNot);
    if (calls == nullptr)
        throw EBrindleError("clearSecret", "The desktop's secret store cannot be reached: " + whyNot + ".");
    if (!isDBusOwner(*calls, owner))
        return;
    const std::optional<std::string> failure = failureOf(*calls, [&](GCancellable* cancellable, GError** error) {
        calls->clear(&kLoginSchema, cancellable, error, "application", kApplication, "settings-file",
                     owner.settingsFile.c_str(), "user", owner.userName.c_str(), nullptr);
    });
    if (failure)
        throw EBrindleError("clearSecret", "The Secret Service did not remove a stored password: " + *failure);
}

} // namespace brindle
