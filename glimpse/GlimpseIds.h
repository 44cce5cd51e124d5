#pragma once

#include "framework/com/ComTypes.h"
#include "framework/com/Guid.h"

#include <cstdint>

// The identifiers of the capture control library: its type library, the
// dispatch and event interfaces, the control and property page classes, and
// the member numbers of both interfaces. Hosts find them in the registry and
// call by these numbers, so none of them may change.

// Type library GLIMPSELib 1.0.
constexpr GUID LIBID_GLIMPSELib{0x3B19CAAA, 0x2428, 0x4BC9, {0xB5, 0x37, 0xD0, 0xC6, 0x8C, 0x9D, 0x9E, 0x50}};
constexpr IID DIID__DGlimpse{0xD6B5414C, 0xFC9A, 0x42B8, {0x90, 0x0E, 0xC1, 0x6F, 0x2B, 0xE8, 0x60, 0x92}};
constexpr IID DIID__DGlimpseEvents{0xBF76B3D7, 0xC971, 0x45D8, {0xAC, 0xCC, 0xD4, 0x7F, 0x27, 0x1A, 0xD4, 0x6D}};
constexpr CLSID CLSID_Glimpse{0xDC1E7FFB, 0xB368, 0x46F6, {0xA8, 0x83, 0x41, 0x59, 0x01, 0xA7, 0x76, 0x72}};
constexpr CLSID CLSID_GlimpsePropPage{0xC0687B8A, 0xF9FB, 0x412B, {0x99, 0x33, 0xC8, 0xD1, 0x08, 0x02, 0xA1, 0xF8}};

// The component categories the control is registered under.
constexpr GUID CATID_SafeForScripting{0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
constexpr GUID CATID_SafeForInitializing{0x7DD95802, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};

constexpr const char* GLIMPSE_CTRL_PROGID = "GLIMPSE.GlimpseCtrl.1";
constexpr const char* GLIMPSE_PROPPAGE_PROGID = "GLIMPSE.GlimpsePropPage.1";
constexpr const char* GLIMPSE_CTRL_TYPE_NAME = "Glimpse Control";           // string 1
constexpr const char* GLIMPSE_PROPPAGE_TYPE_NAME = "Glimpse Property Page"; // string 2
constexpr const char* GLIMPSE_TYPELIB_HELP = "Glimpse ActiveX Control module";
constexpr const char* GLIMPSE_DISPATCH_NAME = "_DGlimpse";
constexpr const char* GLIMPSE_EVENTS_NAME = "_DGlimpseEvents";
// SETCLIENTSITEFIRST | ACTIVATEWHENVISIBLE | INSIDEOUT | CANTLINKINSIDE | RECOMPOSEONRESIZE
constexpr DWORD GLIMPSE_MISC_STATUS = 0x20191;
constexpr int GLIMPSE_TOOLBOX_BITMAP = 1;

// Properties of _DGlimpse.
constexpr DISPID DISPID_GLIMPSE_CURRENTPOSITION = 1;
constexpr DISPID DISPID_GLIMPSE_CURRENTSTATE = 2;
constexpr DISPID DISPID_GLIMPSE_RATE = 3;
constexpr DISPID DISPID_GLIMPSE_TOTALLENGTH = 4;
constexpr DISPID DISPID_GLIMPSE_PICTURE = 5;
constexpr DISPID DISPID_GLIMPSE_DISPLAYUSEDDRAW = 6;
constexpr DISPID DISPID_GLIMPSE_REPACKLEN = 7;
constexpr DISPID DISPID_GLIMPSE_BANDLIMITERPREFERDELAY = 8;

// Methods of _DGlimpse (36 is not assigned).
constexpr DISPID DISPID_GLIMPSE_ADDBANDLIMITER = 9;
constexpr DISPID DISPID_GLIMPSE_REMOVERENDER = 10;
constexpr DISPID DISPID_GLIMPSE_GETLASTERROR = 11;
constexpr DISPID DISPID_GLIMPSE_ADDDELAYER = 12;
constexpr DISPID DISPID_GLIMPSE_ADDTCPSOURCE = 13;
constexpr DISPID DISPID_GLIMPSE_ADDFILESOURCE = 14;
constexpr DISPID DISPID_GLIMPSE_REMOVESOURCE = 15;
constexpr DISPID DISPID_GLIMPSE_ADDFILEWRITER = 16;
constexpr DISPID DISPID_GLIMPSE_ADDFLASHMAKER = 17;
constexpr DISPID DISPID_GLIMPSE_ADDUDPSOURCE = 18;
constexpr DISPID DISPID_GLIMPSE_ADDTCPRENDER = 19;
constexpr DISPID DISPID_GLIMPSE_ADDUDPRENDER = 20;
constexpr DISPID DISPID_GLIMPSE_ENUMDESKTOPWINDOWS = 21;
constexpr DISPID DISPID_GLIMPSE_ADDCAPTURESOURCE = 22;
constexpr DISPID DISPID_GLIMPSE_START = 23;
constexpr DISPID DISPID_GLIMPSE_STOP = 24;
constexpr DISPID DISPID_GLIMPSE_PAUSE = 25;
constexpr DISPID DISPID_GLIMPSE_RESUME = 26;
constexpr DISPID DISPID_GLIMPSE_INIT = 27;
constexpr DISPID DISPID_GLIMPSE_CLOSE = 28;
constexpr DISPID DISPID_GLIMPSE_ADDDISPLAYER = 29;
constexpr DISPID DISPID_GLIMPSE_ADDCUSTOMEVENT = 30;
constexpr DISPID DISPID_GLIMPSE_ADDEVENTHANDLE = 31;
constexpr DISPID DISPID_GLIMPSE_ADDTHREADBUFFER = 32;
constexpr DISPID DISPID_GLIMPSE_SENDFILEUSINGTCP = 33;
constexpr DISPID DISPID_GLIMPSE_ADDSIZETRANSFORMER = 34;
constexpr DISPID DISPID_GLIMPSE_PLAYSECTION = 35;
constexpr DISPID DISPID_GLIMPSE_ADDFILETRANSFER = 37;
constexpr DISPID DISPID_GLIMPSE_ADDFILERECV = 38;
constexpr DISPID DISPID_GLIMPSE_ADDFILEAPPENDER = 39;

// Events of _DGlimpseEvents.
constexpr DISPID DISPID_GLIMPSE_ONCUSTOMEVENT = 1;           // (etime I4, etype I4, eevent BSTR)
constexpr DISPID DISPID_GLIMPSE_ONDISPLAYSIZECHANGE = 2;     // (cx I2, cy I2)
constexpr DISPID DISPID_GLIMPSE_ONFLASHCOMPLETE = 3;         // never fired
constexpr DISPID DISPID_GLIMPSE_ONNETERROR = 4;              // (reserved I4), always 0
constexpr DISPID DISPID_GLIMPSE_ONFILERECEIVED = 5;          // never fired
constexpr DISPID DISPID_GLIMPSE_ONMOUSEEVENT = 6;            // (etime I4, x I2, y I2, bPressed BOOL, bHide BOOL)
constexpr DISPID DISPID_GLIMPSE_ONFILETRANSFERCOMPLETED = 7; // (filename BSTR, flag I4), flag always 0

// CurrentState values.
constexpr std::int16_t GLIMPSE_STATE_NO_SOURCE = 0;
constexpr std::int16_t GLIMPSE_STATE_PAUSED = 1;
constexpr std::int16_t GLIMPSE_STATE_STARTED = 2;
constexpr std::int16_t GLIMPSE_STATE_INITED = 3;
constexpr std::int16_t GLIMPSE_STATE_UNINITIATED = 4;
