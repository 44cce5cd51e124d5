#include "glimpse/NodeFactory.h"

#include "glimpse/capture/CourseType.h"
#include "glimpse/capture/WLiveCapture.h"
#include "glimpse/capture/X11ScreenBackend.h"
#include "glimpse/core/BandLimiter.h"
#include "glimpse/core/EventHandle.h"
#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/SizeTransformer.h"
#include "glimpse/core/ThreadBuffer.h"
#include "glimpse/outputs/DPlayRender.h"
#include "glimpse/outputs/DPlaySource.h"
#include "glimpse/outputs/Displayer.h"
#include "glimpse/outputs/FileAppender.h"
#include "glimpse/outputs/FileRecv.h"
#include "glimpse/outputs/FileSource.h"
#include "glimpse/outputs/FileTransfer.h"
#include "glimpse/outputs/FileWriter.h"
#include "glimpse/outputs/FlashMaker.h"
#include "glimpse/outputs/TCPRender.h"
#include "glimpse/outputs/TCPSource.h"
#include "glimpse/outputs/UDPRender.h"
#include "glimpse/outputs/UDPSource.h"
#include "glimpse/outputs/XTestInjector.h"

namespace {

SCaptureParameters CaptureParameters(const CaptureSourceArgs& args)
{
    SCaptureParameters parameters;
    parameters.type = args.type;
    parameters.windowIndex = args.windowIndex;
    parameters.keyFrameInterval = args.keyFrameInterval;
    parameters.frameInterval = args.frameInterval;
    parameters.colorDepth = args.colorDepth;
    parameters.xMin = args.xMin;
    parameters.yMin = args.yMin;
    parameters.xMax = args.xMax;
    parameters.yMax = args.yMax;
    parameters.bmpWidth = args.bmpWidth;
    parameters.record = args.record;
    return parameters;
}

} // namespace

CNodeFactory CNodeFactory::WithBuiltInNodes()
{
    CNodeFactory factory;
    factory.Set<CaptureSourceArgs>([](const CaptureSourceArgs& args) -> std::unique_ptr<CSource> {
        return std::make_unique<WLiveCapture>(
            CaptureParameters(args), [] { return std::make_shared<CX11ScreenBackend>(); }, CMonotonicClock::Instance());
    });
    factory.Set<FileSourceArgs>([](const FileSourceArgs& args) -> std::unique_ptr<CSource> {
        return std::make_unique<CFileSource>(args.fileName, CMonotonicClock::Instance());
    });
    factory.Set<TcpSourceArgs>([](const TcpSourceArgs& args) -> std::unique_ptr<CSource> {
        return std::make_unique<CTCPSource>(args.ip, args.port, args.password, args.control, args.courseType);
    });
    factory.Set<TcpRenderArgs>([](const TcpRenderArgs& args) -> std::unique_ptr<CRender> {
        return std::make_unique<CTCPRender>(args.port, args.control, args.password, std::make_shared<CXTestInjector>(),
                                            CMonotonicClock::Instance(), &g_courseType);
    });
    factory.Set<UdpSourceArgs>([](const UdpSourceArgs& args) -> std::unique_ptr<CSource> {
        return std::make_unique<CUDPSource>(args.multicast, args.ip, args.group, args.port, args.localIp);
    });
    factory.Set<UdpRenderArgs>([](const UdpRenderArgs& args) -> std::unique_ptr<CRender> {
        return std::make_unique<CUDPRender>(args.multicast, args.group, args.port, args.ttl);
    });
    factory.Set<DirectPlaySourceArgs>([](const DirectPlaySourceArgs& args) -> std::unique_ptr<CSource> {
        return std::make_unique<CDPlaySource>(args.ip, args.port);
    });
    // The session has no password: the argument is not used.
    factory.Set<DirectPlayRenderArgs>([](const DirectPlayRenderArgs& args) -> std::unique_ptr<CRender> {
        return std::make_unique<CDPlayRender>(args.port);
    });
    factory.Set<FileSendArgs>([](const FileSendArgs& args) -> std::unique_ptr<IControlTask> {
        if (args.turn == nullptr)
            return nullptr;
        return std::make_unique<CFileTransfer>(args.filePath, *args.turn);
    });
    factory.Set<FileReceiveArgs>([](const FileReceiveArgs& args) -> std::unique_ptr<IControlTask> {
        if (args.turn == nullptr)
            return nullptr;
        return std::make_unique<CFileRecv>(args.filePath, args.remoteIp, args.owner, *args.turn);
    });
    factory.Set<DisplayerArgs>([](const DisplayerArgs& args) -> std::unique_ptr<CRender> {
        return std::make_unique<CDisplayer>(args.attached, args.controlWindow);
    });
    factory.Set<FileWriterArgs>([](const FileWriterArgs& args) -> std::unique_ptr<CRender> {
        return std::make_unique<CFileWriter>(args.fileName);
    });
    factory.Set<FileAppenderArgs>([](const FileAppenderArgs& args) -> std::unique_ptr<CRender> {
        return std::make_unique<CFileAppender>(args.fileName);
    });
    factory.Set<FlashMakerArgs>([](const FlashMakerArgs& args) -> std::unique_ptr<CRender> {
        return std::make_unique<CFlashMaker>(
            SFlashMakerSettings{args.frameRate, args.sectionSize, args.saveDirectory, args.produceXml, args.ratio});
    });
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
