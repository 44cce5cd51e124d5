#include "glimpse/NodeFactory.h"

#include "glimpse/core/BandLimiter.h"
#include "glimpse/core/EventHandle.h"
#include "glimpse/core/SizeTransformer.h"
#include "glimpse/core/ThreadBuffer.h"

CNodeFactory CNodeFactory::WithBuiltInNodes()
{
    CNodeFactory factory;
    factory.Set<BandLimiterArgs>([](const BandLimiterArgs& args) -> std::unique_ptr<CRender> {
        return std::make_unique<CBandLimiter>(args.byteRates, args.calculateTimeMs, args.repackLen, args.preferDelay);
    });
    factory.Set<ThreadBufferArgs>([](const ThreadBufferArgs& args) -> std::unique_ptr<CRender> {
        return std::make_unique<CThreadBuffer>(args.reserved);
    });
    factory.Set<SizeTransformerArgs>([](const SizeTransformerArgs& args) -> std::unique_ptr<CRender> {
        return std::make_unique<CSizeTransformer>(args.destWidth, args.destHeight);
    });
    factory.Set<EventHandleArgs>(
        [](const EventHandleArgs&) -> std::unique_ptr<CRender> { return std::make_unique<CEventHandle>(); });
    return factory;
}
