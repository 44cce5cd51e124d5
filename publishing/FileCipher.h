#pragma once

#include <string>
#include <string_view>

// Enciphers the saved-login records. The file holds exactly the text's bytes
// run through one RC4 key stream keyed with the 16 MD5 bytes of the pass
// phrase: no header, no length, no check value. This keeps the records
// readable by earlier versions; it only hides them from a casual look, so the
// files also live in a 0700 folder with mode 0600.
class FileCipher
{
public:
    // Writes the enciphered text to path, replacing the file atomically with
    // mode 0600. Returns 1 when the file was written, 0 otherwise.
    int EncryptTextToFile(const std::string& path, std::string_view text, std::string_view passPhrase);

    // The deciphered contents of the file up to its first NUL byte; empty
    // when the file cannot be read. Another pass phrase gives other bytes,
    // not an error: the caller finds that they do not parse.
    std::string DecryptFileToText(const std::string& path, std::string_view passPhrase);

    // RC4 with the key derived from the pass phrase, over bytes. The same
    // call enciphers and deciphers.
    static std::string Transform(std::string_view bytes, std::string_view passPhrase);

    // Plain RC4 of bytes under key (1 to 256 bytes).
    static std::string Arcfour(std::string_view bytes, std::string_view key);
};

// The MD5 digest of the text's bytes as 32 lower-case hex digits: the form in
// which the password is sent to the cloud service and kept in the records.
std::string HashHex(std::string_view text);
