#include "tools/cloudstub/CloudStore.h"

#include "framework/system/JsonText.h"

#include <gtest/gtest.h>
#include <json/json.h>

namespace {

std::string Md5Hex(const char* password)
{
    // MD5("secret"), the digest the client sends for that password.
    return std::string(password) == "secret" ? "5ebe2294ecd0e0f08eab7690d2a6ee69" : "";
}

class CloudStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_store.AddAccount("teacher", "secret");
        StubReply login =
            m_store.Authorize({{"uid", "teacher"}, {"md5passwd", Md5Hex("secret")}, {"sitecode", "gyhtjdanrk"}});
        ASSERT_EQ(login.status, 200);
        Json::Value reply;
        ASSERT_TRUE(CJsonText::Parse(login.body, reply));
        m_token = reply["token"].asString();
    }

    // Sends content as blocks and returns the block list of the file.
    std::string SendBlocks(const std::string& content)
    {
        StubReply sent = m_store.BlockUploads(m_token, content);
        EXPECT_EQ(sent.status, 200);
        std::string list;
        for (std::size_t offset = 0; offset + 40 <= sent.body.size(); offset += 40)
            list += sent.body.substr(offset, 36);
        return list;
    }

    CCloudStore m_store{"gyhtjdanrk"};
    std::string m_token;
};

TEST_F(CloudStoreTest, RefusesWrongLoginsAndUnknownTokens)
{
    struct Case
    {
        QueryValues query;
        int status;
    };
    const Case cases[] = {
        {{{"uid", "teacher"}, {"md5passwd", Md5Hex("secret")}, {"sitecode", "other"}}, 401},
        {{{"uid", "teacher"}, {"md5passwd", "0"}, {"sitecode", "gyhtjdanrk"}}, 401},
        {{{"uid", "nobody"}, {"md5passwd", Md5Hex("secret")}, {"sitecode", "gyhtjdanrk"}}, 401},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_store.Authorize(c.query).status, c.status);
    EXPECT_EQ(m_store.QueryBlocks("", std::string(20, 'x')).status, 401);
    EXPECT_EQ(m_store.QueryBlocks("not-a-token", std::string(20, 'x')).status, 401);
    EXPECT_EQ(m_store.CreateShare("", {{"basenames", "math"}}).status, 401);

    // A restarted service no longer knows the tokens it gave out.
    EXPECT_EQ(m_store.QueryBlocks(m_token, std::string(20, 'x')).status, 200);
    m_store.ForgetLogins();
    EXPECT_EQ(m_store.QueryBlocks(m_token, std::string(20, 'x')).status, 401);
}

TEST_F(CloudStoreTest, JoinsBlocksOnlyWhenEveryBlockAndTheSizeMatch)
{
    const std::string content = std::string(CCloudStore::BLOCK_BYTES, 'a') + "tail";
    const std::string list = SendBlocks(content);
    ASSERT_EQ(list.size(), 72u);
    const std::string size = std::to_string(content.size());

    std::string unknown = list;
    unknown[40] ^= 0x55; // the second block's id
    StubReply missing = m_store.UploadWithBlocks(m_token, {{"path", "Math/a"}, {"size", size}}, unknown);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body.size(), 40u); // the record of the block it holds

    EXPECT_EQ(m_store.UploadWithBlocks(m_token, {{"path", "Math/a"}, {"size", "5"}}, list).status, 400);
    EXPECT_EQ(m_store.UploadWithBlocks(m_token, {{"path", "Math/a"}, {"size", "-1"}}, list).status, 400);
    EXPECT_EQ(m_store.UploadWithBlocks(m_token, {{"path", "Math/a"}, {"size", size}}, list + "x").status, 400);
    EXPECT_FALSE(m_store.FileContent("Math/a"));

    EXPECT_EQ(m_store.UploadWithBlocks(m_token, {{"path", "Math/a"}, {"size", size}}, list).status, 200);
    EXPECT_EQ(m_store.FileContent("MATH/A"), content);
}

TEST_F(CloudStoreTest, HoldsTheEmptyBlockAndSharesByCaseInsensitiveName)
{
    // A file of exactly one block: its second, empty block is held already.
    const std::string content(CCloudStore::BLOCK_BYTES, 'b');
    std::string list = SendBlocks(content);
    StubReply empty = m_store.QueryBlocks(m_token, Sha1Bytes(""));
    ASSERT_EQ(empty.body.size(), 40u);
    list += empty.body.substr(0, 36);
    EXPECT_EQ(
        m_store
            .UploadWithBlocks(m_token, {{"path", "Physics/001/x.mp4"}, {"size", std::to_string(content.size())}}, list)
            .status,
        200);

    EXPECT_EQ(m_store.CreateShare(m_token, {{"basenames", "chemistry"}}).status, 404);
    StubReply share = m_store.CreateShare(m_token, {{"dirname", ""}, {"basenames", "physics"}});
    EXPECT_EQ(share.status, 200);
    Json::Value reply;
    ASSERT_TRUE(CJsonText::Parse(share.body, reply));
    EXPECT_EQ(m_store.SharePage(reply["shareid"].asString()).status, 200);
    EXPECT_EQ(m_store.SharePage("nope").status, 404);
}

} // namespace
