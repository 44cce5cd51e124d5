#include "publishing/FileCipher.h"

#include "publishing/Digest.h"

#include "framework/system/AtomicFile.h"

#include <glog/logging.h>
#include <nettle/arcfour.h>

#include <fstream>
#include <iterator>

std::string FileCipher::Transform(std::string_view bytes, std::string_view passPhrase)
{
    Md5Digest key = Md5Of(passPhrase);
    return Arcfour(bytes, std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
}

std::string FileCipher::Arcfour(std::string_view bytes, std::string_view key)
{
    arcfour_ctx context;
    arcfour_set_key(&context, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
    std::string output(bytes.size(), '\0');
    if (!bytes.empty()) {
        arcfour_crypt(&context, bytes.size(), reinterpret_cast<std::uint8_t*>(output.data()),
                      reinterpret_cast<const std::uint8_t*>(bytes.data()));
    }
    return output;
}

int FileCipher::EncryptTextToFile(const std::string& path, std::string_view text, std::string_view passPhrase)
{
    if (!CAtomicFile::Save(path, Transform(text, passPhrase), CAtomicFile::Mode::Private)) {
        DLOG(INFO) << "write file error!";
        return 0;
    }
    return 1;
}

std::string FileCipher::DecryptFileToText(const std::string& path, std::string_view passPhrase)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        DLOG(INFO) << "open source file failed!";
        return std::string();
    }
    std::string enciphered((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        DLOG(INFO) << "read source file failed!";
        return std::string();
    }
    std::string text = Transform(enciphered, passPhrase);
    std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

std::string HashHex(std::string_view text)
{
    return LowerHexText(Md5Of(text));
}
