// The built-in node factory makes the network nodes of each Add* call with
// the kind the graph relies on; making them opens nothing yet.
#include "glimpse/NodeFactory.h"

#include <gtest/gtest.h>

namespace {

TEST(NodeFactoryTest, NetworkNodesHaveTheirKinds)
{
    const CNodeFactory factory = CNodeFactory::WithBuiltInNodes();
    const struct
    {
        std::unique_ptr<CRender> render;
        std::uint16_t kind;
    } renders[] = {
        {factory.Create(UdpRenderArgs{true, "239.1.1.1", 5000, 1}), RENDER_KIND_UDP_MULTICAST},
        {factory.Create(UdpRenderArgs{false, "", 5000, 1}), RENDER_KIND_UDP_UNICAST},
        {factory.Create(DirectPlayRenderArgs{5000, "unused"}), RENDER_KIND_DIRECTPLAY},
        {factory.Create(TcpRenderArgs{5000, false, ""}), RENDER_KIND_TCP},
    };
    for (const auto& [render, kind] : renders) {
        ASSERT_NE(render, nullptr);
        EXPECT_EQ(render->Kind(), kind);
        EXPECT_EQ(render->Running(), 0);
    }
    EXPECT_NE(factory.Create(UdpSourceArgs{true, "", "239.1.1.1", 5000, ""}), nullptr);
    EXPECT_NE(factory.Create(DirectPlaySourceArgs{"127.0.0.1", 5000}), nullptr);
    // A transfer needs its control's turn.
    EXPECT_EQ(factory.Create(FileSendArgs{"/tmp/a.rec", nullptr, nullptr}), nullptr);
    EXPECT_EQ(factory.Create(FileReceiveArgs{"/tmp/a.rec", "127.0.0.1", nullptr, nullptr}), nullptr);
}

} // namespace
