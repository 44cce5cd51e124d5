#include "publishing/SharePages.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include <string>

namespace {

std::string QueryValue(const std::string& url, const char* key)
{
    const QUrlQuery query(QUrl(QString::fromStdString(url)));
    return query.queryItemValue(key, QUrl::FullyDecoded).toStdString();
}

// Each value arrives whole in the page's query, whatever it holds.
TEST(SharePagesTest, TheShareTitleAndAddressArriveWhole)
{
    const std::string address = "https://cloud.example.org/cloud/abc_1";
    for (const std::string name : {"物理 & 化学", "C# 入门", "100% 数学", "a+b=c", "带 空格"}) {
        SCOPED_TRACE(name);
        const std::string title = CSharePages::ShareTitle(name, address);
        EXPECT_EQ(title, "我使用铭学录制了课程《" + name + "》，欢迎大家围观。观看网址：" + address +
                             " (铭学-最专业的课件制作工具)");
        const std::string qq =
            CSharePages::QqShareUrl("https://qq.example.org/widget/shareqq/index.html", name, address);
        EXPECT_EQ(qq.find('#'), std::string::npos);
        EXPECT_EQ(qq.find(' '), std::string::npos);
        EXPECT_EQ(qq.rfind("https://qq.example.org/widget/shareqq/index.html?url=https%3A%2F%2Fcloud.example.org%2F"
                           "cloud%2Fabc_1&showcount=0&desc=&summary=&title=",
                           0),
                  0u)
            << qq;
        const std::string tail = "&site=jiathis&pics=";
        EXPECT_EQ(qq.substr(qq.size() - tail.size()), tail);
        EXPECT_EQ(QueryValue(qq, "url"), address);
        EXPECT_EQ(QueryValue(qq, "title"), title);
        EXPECT_EQ(QueryValue(qq, "site"), "jiathis");

        const std::string weibo =
            CSharePages::WeiboShareUrl("https://weibo.example.org/share/share.php", name, address);
        EXPECT_EQ(weibo.rfind("https://weibo.example.org/share/share.php?title=", 0), 0u);
        EXPECT_EQ(QueryValue(weibo, "title"), title);
    }
    EXPECT_EQ(CSharePages::QqShareUrl("", "name", address), "");
    EXPECT_EQ(CSharePages::WeiboShareUrl("", "name", address), "");
}

TEST(SharePagesTest, OnlyWebAddressesAreOpened)
{
    for (const char* good : {"http://a.example/cloud/x", "https://a.example", "HTTPS://A.EXAMPLE/x"})
        EXPECT_TRUE(CSharePages::IsWebAddress(good)) << good;
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "http://", "https:///x", "ftp://a",
                            "/home/x", " http://a.example"})
        EXPECT_FALSE(CSharePages::IsWebAddress(bad)) << bad;
}

} // namespace
