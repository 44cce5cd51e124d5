#include "publishing/FileCipher.h"
#include "publishing/Digest.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

std::string HexOf(const std::string& bytes)
{
    return LowerHexText(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(FileCipherTest, DigestsMatchKnownMd5Values)
{
    EXPECT_EQ(HashHex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(HashHex("secret"), "5ebe2294ecd0e0f08eab7690d2a6ee69");
    EXPECT_EQ(LowerHexText(Md5Of("0123456789ABCDEF0123456789ABCDEF")), "5392fad6bee373074dbd3edfae6506f2");
}

TEST(FileCipherTest, Rc4MatchesKnownVectors)
{
    EXPECT_EQ(HexOf(FileCipher::Arcfour("Plaintext", "Key")), "bbf316e8d940af0ad3");
    EXPECT_EQ(HexOf(FileCipher::Arcfour("Attack at dawn", "Secret")), "45a01f645fc35b383552544b9bf5");
}

TEST(FileCipherTest, SavedLoginFileHasTheKnownBytes)
{
    CTempTree tree;
    const std::string path = tree.PathOf("user.dat");
    const std::string text = R"({"username":"teacher","password":"5ebe2294ecd0e0f08eab7690d2a6ee69"})";
    ASSERT_EQ(text.size(), 68u);

    FileCipher cipher;
    ASSERT_EQ(cipher.EncryptTextToFile(path, text, "0123456789ABCDEF0123456789ABCDEF"), 1);

    EXPECT_EQ(HexOf(ReadFileText(path)),
              "c87e03ec8df07ee19e1af9af8fa9574edba068ff9695949928daa79e81c19a18b3d7c4c8c1b995f73a9905f34a6fb49507615"
              "26d6bb72c6d68466fb469bfdcb49fbc10f2");
    struct stat status
    {
    };
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(cipher.DecryptFileToText(path, "0123456789ABCDEF0123456789ABCDEF"), text);
}

TEST(FileCipherTest, RoundTripsTextsAcrossPieceBoundaries)
{
    CTempTree tree;
    const std::string passPhrase = "5392FAD6BEE373074DBD3EDFAE6506F2tavro";
    for (std::size_t size : {0u, 1u, 999u, 1000u, 1001u, 2000u, 70000u}) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i)
            text.push_back(static_cast<char>('a' + i % 26));
        const std::string path = tree.PathOf("user" + std::to_string(size) + ".dat");
        FileCipher cipher;
        ASSERT_EQ(cipher.EncryptTextToFile(path, text, passPhrase), 1) << size;
        std::string stored = ReadFileText(path);
        EXPECT_EQ(stored.size(), size);
        if (size > 0) {
            EXPECT_NE(stored, text);
        }
        EXPECT_EQ(cipher.DecryptFileToText(path, passPhrase), text) << size;
    }
}

TEST(FileCipherTest, OtherPassPhraseGivesOtherBytesAndFailuresGiveEmptyText)
{
    CTempTree tree;
    const std::string path = tree.PathOf("user.dat");
    const std::string text = R"({"username":"teacher","date":"2024-01-02 03:04:05","password":"x"})";
    FileCipher cipher;
    ASSERT_EQ(cipher.EncryptTextToFile(path, text, "AAAA"), 1);

    std::string wrong = cipher.DecryptFileToText(path, "AAAB");
    EXPECT_NE(wrong, text);
    EXPECT_LE(wrong.size(), text.size());

    EXPECT_EQ(cipher.DecryptFileToText(tree.PathOf("missing.dat"), "AAAA"), "");
    EXPECT_EQ(cipher.EncryptTextToFile(tree.PathOf("no/such/folder/user.dat"), text, "AAAA"), 0);
}

TEST(FileCipherTest, DecipheredTextEndsAtItsFirstNul)
{
    CTempTree tree;
    const std::string path = tree.PathOf("user.dat");
    FileCipher cipher;
    ASSERT_EQ(cipher.EncryptTextToFile(path, std::string("abc\0def", 7), "key"), 1);
    EXPECT_EQ(ReadFileText(path).size(), 7u);
    EXPECT_EQ(cipher.DecryptFileToText(path, "key"), "abc");
}

} // namespace
