#include "glimpse/NodeFactory.h"

#include "glimpse/capture/CourseType.h"
#include "glimpse/capture/WLiveCapture.h"
#include "glimpse/capture/X11ScreenBackend.h"
#include "glimpse/core/BandLimiter.h"
#include "glimpse/core/EventHandle.h"
#include "glimpse/core/MonotonicClock.h"
#include "glimpse/core/SizeTransformer.h"
#include "glimpse/core/ThreadBuffer.h"
#include "glimpse/outputs/Displayer.h"
#include "glimpse/outputs/FileAppender.h"
#include "glimpse/outputs/FileSource.h"
#include "glimpse/outputs/FileWriter.h"
#include "glimpse/outputs/FlashMaker.h"
#include "glimpse/outputs/TCPRender.h"
#include "glimpse/outputs/TCPSource.h"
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
