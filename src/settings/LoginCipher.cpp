// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/LoginCipher.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#ifndef _WIN32
#include <sys/random.h>
#endif
#include <unistd.h>

#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "common/FileSystemCalls.h"
#include "common/PlatformFolders.h"
#include "common/PosixOnWindows.h"
#include "common/SystemError.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"

namespace brindle {

namespace {

constexpr unsigned char kFirstKeyCharacter = 33;
constexpr unsigned char kLastKeyCharacter = 126;
constexpr unsigned kKeyAlphabetSize = kLastKeyCharacter - kFirstKeyCharacter + 1;

[[noreturn]] void raiseKeyFileError(std::string_view routine, std::string_view what, const std::string& path,
                                    int errnum)
{
    throw EBrindleError(routine, std::string(what) + " the key file \"" + path + "\": " + systemErrorText(errnum));
}

void checkKeyLength(std::string_view routine, std::string_view key)
{
    if (key.size() != kLoginCipherKeyLength)
        throw EBrindleError(routine,
                            "The cipher key must hold " + std::to_string(kLoginCipherKeyLength) + " characters.");
}

// sign +1 enciphers, -1 deciphers; unsigned arithmetic wraps modulo 256 by itself.
std::string shiftByKey(std::string_view text, std::string_view key, int sign)
{
    std::string result(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto keyByte = static_cast<unsigned char>(key[i % key.size()]);
        const auto shift = static_cast<unsigned char>(sign > 0 ? keyByte : 256u - keyByte);
        result[i] = static_cast<char>(static_cast<unsigned char>(static_cast<unsigned char>(text[i]) + shift));
    }
    return result;
}

// A key supplied by hand may hold any printable ASCII character, the blank included; keys made
// here leave the blank out, so that no key file looks as if it had been trimmed.
bool isKeyCharacter(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return code >= ' ' && code <= kLastKeyCharacter;
}

// Uniform over the 94 printable characters: bytes from the top partial range are drawn again.
std::string makeRandomKey()
{
    constexpr unsigned kAccepted = 256 / kKeyAlphabetSize * kKeyAlphabetSize;
    std::string key;
    unsigned char bytes[128];
    while (key.size() < kLoginCipherKeyLength) {
        const ssize_t count = ::getrandom(bytes, sizeof bytes, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw EBrindleError("obtainLoginCipherKey", "The system's random source failed: " + systemErrorText(errno));
        for (ssize_t i = 0; i < count && key.size() < kLoginCipherKeyLength; ++i)
            if (bytes[i] < kAccepted)
                key.push_back(static_cast<char>(kFirstKeyCharacter + bytes[i] % kKeyAlphabetSize));
    }
    return key;
}

// Writes the key to a private temporary file and links it under the key file's name. link()
// refuses an existing name, so of two processes making a key at once exactly one succeeds, and
// a reader never sees a key file that is still being written. False when a key file exists.
bool publishKey(const std::string& keyFileName, const std::string& key)
{
    std::string temporary;
    int errnum = writeOwnerOnlyTemporary(keyFileName, key, temporary);
    if (errnum == 0) {
        if (sys::link(temporary, keyFileName) != 0)
            errnum = errno;
        sys::unlink(temporary);
    }
    if (errnum == EEXIST)
        return false;
    if (errnum != 0)
        raiseKeyFileError("obtainLoginCipherKey", "Cannot create", keyFileName, errnum);
    return true;
}

std::string keyFileFolder(const std::string& keyFileName)
{
    const std::size_t slash = keyFileName.find_last_of(platform::kFolderSeparators);
    return slash == std::string::npos || slash == 0 ? "/" : keyFileName.substr(0, slash);
}

bool fitsOnAnIniLine(std::string_view text)
{
    return text.find_first_of(std::string_view("\0\n\r", 3)) == std::string_view::npos;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string hexOfBytes(std::string_view bytes)
{
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 15]);
    }
    return hex;
}

std::optional<std::string> bytesOfHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigitValue(hex[i]);
        const int low = hexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

std::string loginIniValue(std::string_view cipherText)
{
    if (fitsOnAnIniLine(cipherText))
        return std::string(cipherText);
    return std::string(kHexLoginPrefix) + hexOfBytes(cipherText);
}

std::string loginCipherText(std::string_view iniValue)
{
    if (iniValue.starts_with(kHexLoginPrefix))
        if (std::optional<std::string> bytes = bytesOfHex(iniValue.substr(kHexLoginPrefix.size())))
            return *bytes;
    return std::string(iniValue);
}

std::string encipherLogin(std::string_view plainText, std::string_view key)
{
    checkKeyLength("encipherLogin", key);
    return shiftByKey(plainText, key, +1);
}

std::string decipherLogin(std::string_view cipherText, std::string_view key)
{
    checkKeyLength("decipherLogin", key);
    return shiftByKey(cipherText, key, -1);
}

std::string loginCipherKeyFileName()
{
    const std::string configured = quickLoadIniVar(kMiscSection, std::string(kLoginCipherKeyFileKey), "");
    if (configured.empty())
        return GetBaseDirectory("") + "login.key";
    return configured.front() == '/' ? configured : GetBaseDirectory("") + configured;
}

std::optional<std::string> readLoginCipherKey(const std::string& keyFileName)
{
    const int fd = sys::open(keyFileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
        return std::nullopt;
    if (fd < 0)
        raiseKeyFileError("readLoginCipherKey", "Cannot read", keyFileName, errno);
    // Room for one byte more than the longest valid content shows a file that is too long.
    char buffer[kLoginCipherKeyLength + 3];
    std::size_t size = 0;
    while (size < sizeof buffer) {
        const ssize_t count = ::read(fd, buffer + size, static_cast<unsigned>(sizeof buffer - size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int errnum = errno;
            ::close(fd);
            raiseKeyFileError("readLoginCipherKey", "Cannot read", keyFileName, errnum);
        }
        if (count == 0)
            break;
        size += static_cast<std::size_t>(count);
    }
    ::close(fd);

    // A key file made by hand usually ends with a line end; it is not part of the key.
    std::string_view content(buffer, size);
    if (content.ends_with('\n'))
        content.remove_suffix(content.ends_with("\r\n") ? 2 : 1);
    if (content.size() != kLoginCipherKeyLength || !std::all_of(content.begin(), content.end(), isKeyCharacter))
        throw EBrindleError("readLoginCipherKey",
                            "The key file \"" + keyFileName + "\" must hold exactly "
                                + std::to_string(kLoginCipherKeyLength)
                                + " printable ASCII characters (codes 32 to 126) and nothing else.");
    return std::string(content);
}

std::string obtainLoginCipherKey(const std::string& keyFileName)
{
    if (std::optional<std::string> key = readLoginCipherKey(keyFileName))
        return *key;
    createFolderOwnerOnly(keyFileFolder(keyFileName), "obtainLoginCipherKey");
    const std::string key = makeRandomKey();
    if (publishKey(keyFileName, key))
        return key;
    // Another process made the key first: that one is the key.
    if (std::optional<std::string> winner = readLoginCipherKey(keyFileName))
        return *winner;
    throw EBrindleError("obtainLoginCipherKey", "The key file \"" + keyFileName + "\" vanished while it was made.");
}

} // namespace brindle
