#include "framework/system/IpcFrame.h"
#include "framework/system/IpcSocket.h"

#include <gtest/gtest.h>

namespace {

TEST(IpcFrameTest, RequestsSurviveTheRoundTrip)
{
    IpcRequest request;
    request.Kind = IpcRequest::EKind::Send;
    request.Message = WM_COPYDATA;
    request.WParam = 0xfedcba9876543210ULL;
    request.LParam = -5;
    request.DwData = 3;
    request.Payload = std::string("&1\0tail", 7);

    std::optional<IpcRequest> decoded = CIpcFrame::DecodeRequest(*CIpcFrame::EncodeRequest(request));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Kind, request.Kind);
    EXPECT_EQ(decoded->Message, request.Message);
    EXPECT_EQ(decoded->WParam, request.WParam);
    EXPECT_EQ(decoded->LParam, request.LParam);
    EXPECT_EQ(decoded->DwData, request.DwData);
    EXPECT_EQ(decoded->Payload, request.Payload);

    EXPECT_EQ(CIpcFrame::DecodeReply(CIpcFrame::EncodeReply(IpcReply{-123}))->Result, -123);
}

TEST(IpcFrameTest, DecodingRejectsFramesThatLie)
{
    IpcRequest request;
    request.Message = WM_COPYDATA;
    request.Payload = "abc";
    const std::string good = *CIpcFrame::EncodeRequest(request);

    std::string truncated = good.substr(0, good.size() - 1);
    std::string badVersion = good;
    badVersion[4] = 9;
    std::string badKind = good;
    badKind[6] = 7;
    std::string claimsMore = good;
    claimsMore[40] = 4;
    const std::string cases[] = {
        std::string(), good.substr(0, CIpcFrame::HEADER_BYTES - 1), truncated, badVersion, badKind, claimsMore};
    for (const std::string& frame : cases)
        EXPECT_FALSE(CIpcFrame::DecodeRequest(frame)) << "frame of " << frame.size() << " bytes";

    request.Payload.assign(CIpcFrame::MAX_PAYLOAD_BYTES + 1, 'x');
    EXPECT_FALSE(CIpcFrame::EncodeRequest(request));
    EXPECT_FALSE(CIpcFrame::DecodeReply("short"));
}

TEST(IpcFrameTest, SocketNamesDependOnUserAndExactCaption)
{
    EXPECT_EQ(CIpcSocket::NameFor(" 铭 学 ", 1000), CIpcSocket::NameFor(" 铭 学 ", 1000));
    EXPECT_NE(CIpcSocket::NameFor(" 铭 学 ", 1000), CIpcSocket::NameFor("铭 学", 1000));
    EXPECT_NE(CIpcSocket::NameFor(" 铭 学 ", 1000), CIpcSocket::NameFor(" 铭 学 ", 1001));
    // SHA-1 of the UTF-8 bytes of "abc".
    EXPECT_EQ(CIpcSocket::NameFor("abc", 7, ""), "tavro/7/a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(IpcFrameTest, ANamespaceSeparatesTheSameCaption)
{
    const std::string plain = CIpcSocket::NameFor(" 铭 学 ", 1000, "");
    const std::string tests = CIpcSocket::NameFor(" 铭 学 ", 1000, "test-run-1");
    EXPECT_NE(plain, tests);
    EXPECT_NE(tests, CIpcSocket::NameFor(" 铭 学 ", 1000, "test-run-2"));
    EXPECT_EQ(tests.rfind("tavro/1000/", 0), 0u);
    EXPECT_LT(tests.size() + 1, sizeof(sockaddr_un::sun_path));
}

} // namespace
