#pragma once

#include "framework/com/ComTypes.h"

#include <cstdint>

// The enumerations of the presentation program's object model that the
// add-in interfaces use, with the numbers the object model gives them.

// How an add-in was connected (IDTExtensibility2::OnConnection).
enum ext_ConnectMode : std::int32_t
{
    ext_cm_AfterStartup = 0,
    ext_cm_Startup = 1,
    ext_cm_External = 2,
    ext_cm_CommandLine = 3,
};

// Why an add-in is disconnected (IDTExtensibility2::OnDisconnection).
enum ext_DisconnectMode : std::int32_t
{
    ext_dm_HostShutdown = 0,
    ext_dm_UserClosed = 1,
};

// Tri-state flags of the object model; only true and false occur here.
enum MsoTriState : std::int32_t
{
    msoTrue = -1,
    msoFalse = 0,
};

// The pointer of a running slide show.
enum PpSlideShowPointerType : std::int32_t
{
    ppSlideShowPointerNone = 0,
    ppSlideShowPointerArrow = 1,
    ppSlideShowPointerPen = 2,
    ppSlideShowPointerAlwaysHidden = 3,
    ppSlideShowPointerAutoArrow = 4,
    ppSlideShowPointerEraser = 5,
};

// How a colour is given: as an RGB value or as an entry of the slide's
// colour scheme.
enum MsoColorType : std::int32_t
{
    msoColorTypeRGB = 1,
    msoColorTypeScheme = 2,
};

// The eight entries of a slide's colour scheme.
enum PpColorSchemeIndex : std::int32_t
{
    ppBackground = 1,
    ppForeground = 2,
    ppShadow = 3,
    ppTitle = 4,
    ppFill = 5,
    ppAccent1 = 6,
    ppAccent2 = 7,
    ppAccent3 = 8,
};

// The kinds of command-bar controls an add-in adds.
enum MsoControlType : std::int32_t
{
    msoControlButton = 1,
    msoControlPopup = 10,
};
