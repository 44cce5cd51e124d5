#pragma once

#include <cstdint>
#include <string>

class CRender;
class CSource;
class CTransferTurn;
class CWnd;
class IControlTask;
class IGlimpseOwner;

// The arguments of every node the capture control creates, one record per
// kind of node, as the host passed them to the Add* methods (texts in
// UTF-8). Node names what the node factory makes from the record.

// Sources.
struct CaptureSourceArgs
{
    using Node = CSource;
    std::int16_t type = 0;
    std::int16_t windowIndex = 0;
    std::int16_t keyFrameInterval = 0;
    std::int16_t frameInterval = 0;
    std::int16_t mouseInterval = 0;
    std::int16_t colorDepth = 0;
    std::int16_t xMin = 0;
    std::int16_t yMin = 0;
    std::int16_t xMax = 0;
    std::int16_t yMax = 0;
    std::int16_t bmpWidth = 0;
    bool record = false;
};

struct TcpSourceArgs
{
    using Node = CSource;
    std::string ip;
    std::int32_t port = 0;
    std::string password; // never logged or shown
    bool control = false;
    std::int32_t courseType = 0;
};

struct DirectPlaySourceArgs
{
    using Node = CSource;
    std::string ip;
    std::int32_t port = 0;
};

struct FileSourceArgs
{
    using Node = CSource;
    std::string fileName;
};

struct UdpSourceArgs
{
    using Node = CSource;
    bool multicast = false;
    std::string ip;
    std::string group;
    std::int32_t port = 0;
    std::string localIp;
};

// Filters.
struct BandLimiterArgs
{
    using Node = CRender;
    std::int32_t byteRates = 0;
    std::int32_t calculateTimeMs = 0;
    std::int32_t repackLen = 0; // the control's RepackLen
    bool preferDelay = false;   // the control's BandLimiterPreferDelay
};

struct ThreadBufferArgs
{
    using Node = CRender;
    std::int32_t reserved = 0;
};

// Renders.
struct SizeTransformerArgs
{
    using Node = CRender;
    std::int32_t destWidth = 0;
    std::int32_t destHeight = 0;
};

struct EventHandleArgs
{
    using Node = CRender;
    std::int32_t flag = 0;
};

// A displayer render may implement IDisplayerWindow, so that a resize of the
// control reaches an attached preview.
struct DisplayerArgs
{
    using Node = CRender;
    bool attached = false;
    bool useDDraw = false;         // the control's DisplayUseDDraw; no effect on Linux
    CWnd* controlWindow = nullptr; // the parent of an attached preview; null before activation
};

struct FileWriterArgs
{
    using Node = CRender;
    std::string fileName;
};

struct FileAppenderArgs
{
    using Node = CRender;
    std::string fileName;
};

struct FlashMakerArgs
{
    using Node = CRender;
    std::int32_t frameRate = 0;
    std::int32_t sectionSize = 0;
    std::string saveDirectory;
    bool produceXml = false;
    std::int32_t ratio = 0;
};

struct TcpRenderArgs
{
    using Node = CRender;
    std::int32_t port = 0;
    bool control = false;
    std::string password; // never logged or shown
};

struct DirectPlayRenderArgs
{
    using Node = CRender;
    std::int32_t port = 0;
    std::string password; // never logged or shown
};

struct UdpRenderArgs
{
    using Node = CRender;
    bool multicast = false;
    std::string group;
    std::int32_t port = 0;
    std::int32_t ttl = 0;
};

// File transfers, which run beside the graph on threads of their own and post
// WM_GLIMPSE_FILETRANSFERDONE through the owner. Each direction of a control
// has one turn, which the control owns and outlives its transfers.
struct FileSendArgs
{
    using Node = IControlTask;
    std::string filePath;
    IGlimpseOwner* owner = nullptr;
    CTransferTurn* turn = nullptr;
};

struct FileReceiveArgs
{
    using Node = IControlTask;
    std::string filePath;
    std::string remoteIp;
    IGlimpseOwner* owner = nullptr;
    CTransferTurn* turn = nullptr;
};
