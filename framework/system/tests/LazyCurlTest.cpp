// The program's libcurl entry points: the library is not loaded before the
// first call, and every kind of option argument (number, text, callback,
// file size) and answer reaches the real library intact.
#include "tests/support/TempTree.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

bool LibcurlIsLoaded()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/libcurl.so") != std::string::npos)
            return true;
    }
    return false;
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

TEST(LazyCurlTest, TheLibraryLoadsAtTheFirstCallAndAnswersAsItself)
{
    ASSERT_FALSE(LibcurlIsLoaded()) << "libcurl was loaded before any call";

    CURLU* url = curl_url();
    ASSERT_NE(url, nullptr);
    EXPECT_TRUE(LibcurlIsLoaded());
    ASSERT_EQ(curl_url_set(url, CURLUPART_URL, "http://example.org:8080/a/b?c=1", 0), CURLUE_OK);
    char* host = nullptr;
    ASSERT_EQ(curl_url_get(url, CURLUPART_HOST, &host, 0), CURLUE_OK);
    EXPECT_STREQ(host, "example.org");
    curl_free(host);
    curl_url_cleanup(url);
    EXPECT_STREQ(curl_easy_strerror(CURLE_OK), "No error");
}

TEST(LazyCurlTest, OptionsOfEveryKindReachTheTransfer)
{
    CTempTree tree;
    const std::string content(5000, 'x');
    tree.WriteFile("page.txt", content);
    const std::string address = "file://" + tree.PathOf("page.txt");

    // Text, callback, pointer and number options: the file arrives whole.
    CURL* handle = curl_easy_init();
    ASSERT_NE(handle, nullptr);
    std::string body;
    ASSERT_EQ(curl_easy_setopt(handle, CURLOPT_URL, address.c_str()), CURLE_OK);
    ASSERT_EQ(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Collect), CURLE_OK);
    ASSERT_EQ(curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body), CURLE_OK);
    ASSERT_EQ(curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 10000L), CURLE_OK);
    ASSERT_EQ(curl_easy_perform(handle), CURLE_OK);
    EXPECT_EQ(body, content);
    curl_off_t received = 0;
    ASSERT_EQ(curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &received), CURLE_OK);
    EXPECT_EQ(received, static_cast<curl_off_t>(content.size()));

    // A file-offset option: the transfer resumes where it says.
    body.clear();
    ASSERT_EQ(curl_easy_setopt(handle, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(1000)), CURLE_OK);
    ASSERT_EQ(curl_easy_perform(handle), CURLE_OK);
    EXPECT_EQ(body.size(), content.size() - 1000);
    curl_easy_cleanup(handle);
}

} // namespace
