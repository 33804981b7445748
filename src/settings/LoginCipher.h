// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brindle {

// The stored login is enciphered with a key of this many printable ASCII characters (codes 32
// to 126; keys made by the program use 33 to 126). The key is not part of the program: it lives in a key file beside
// the settings, made on first use, so every installation has its own.
inline constexpr std::size_t kLoginCipherKeyLength = 76;

// Byte-wise Vigenère: output byte i = (input byte i + key byte (i mod key length)) mod 256;
// deciphering subtracts. The output is exactly as long as the input. Both raise an
// EBrindleError when the key does not hold kLoginCipherKeyLength bytes.
std::string encipherLogin(std::string_view plainText, std::string_view key);
std::string decipherLogin(std::string_view cipherText, std::string_view key);

// The enciphered login as a value of the settings file, and back. A login of printable ASCII
// enciphers to bytes 64 to 252 and is stored as it is. Other characters may encipher to a zero,
// line-feed or carriage-return byte, which a line of the file cannot hold: such a text is stored
// as kHexLoginPrefix followed by its bytes in hexadecimal. The prefix begins with a byte below
// 64, so no enciphered printable login is ever taken for it.
inline constexpr std::string_view kHexLoginPrefix = "!hex:";
std::string loginIniValue(std::string_view cipherText);
std::string loginCipherText(std::string_view iniValue);

// Bytes as lower-case hexadecimal, two digits a byte, and back; bytesOfHex gives nothing for a
// text that is not lower-case hexadecimal of whole bytes.
std::string hexOfBytes(std::string_view bytes);
std::optional<std::string> bytesOfHex(std::string_view hex);

// The key file: the path stored under "MISC" / "loginCipherKeyFile" in the settings file when
// an installation has set one (a relative path counts from the base directory), otherwise
// "login.key" in the base directory.
std::string loginCipherKeyFileName();

// The key held by the file, or nothing when there is no file at the path. The file must hold
// exactly kLoginCipherKeyLength printable ASCII characters, optionally followed by one line
// end; anything else raises an EBrindleError naming the file.
std::optional<std::string> readLoginCipherKey(const std::string& keyFileName);

// The key held by the file; when there is none, makes one from the system's cryptographic
// random source and stores it, readable by its owner only. Two processes making the key at
// once agree on one: the file appears whole or not at all, and the one that finds it already
// made reads that one.
std::string obtainLoginCipherKey(const std::string& keyFileName);

} // namespace brindle
