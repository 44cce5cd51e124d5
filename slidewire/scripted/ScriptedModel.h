#pragma once

#include "slidewire/host/ObjectModelTypes.h"
#include "slidewire/scripted/FaultPlan.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One shape of a scripted slide: a text box, the title placeholder, or a
// shape without a text frame (a picture).
struct ScriptedShape
{
    bool IsTitle = false;
    bool HasTextFrame = true;
    // A paragraph ends with "\r", a line break is "\v".
    std::string Text;
};

struct ScriptedSlide
{
    std::vector<ScriptedShape> Shapes;
    // The colour scheme's eight entries (ppBackground .. ppAccent3), red in
    // the low byte.
    std::array<std::int32_t, 8> Scheme = {0xFFFFFF, 0x000000, 0x808080, 0x000000,
                                          0xCC9900, 0x3333CC, 0x00CCFF, 0x339966};
};

// The pointer of the running slide show and the pen's colour.
struct ScriptedPointer
{
    PpSlideShowPointerType Type = ppSlideShowPointerArrow;
    MsoColorType ColorType = msoColorTypeRGB;
    std::int32_t Rgb = 0;
    PpColorSchemeIndex SchemeColor = ppForeground;
};

// Everything the scripted application shows through its object model: the
// host's name and version, the active presentation with its slides, the
// state of the slide show, and the planned failures of its members. Every
// object of the scripted object model reads it.
struct ScriptedModel
{
    static constexpr const char* DEFAULT_NAME = "Microsoft PowerPoint";
    static constexpr const char* DEFAULT_VERSION = "16.0";
    // The name of a presentation that was never saved.
    static constexpr const char* UNSAVED_NAME = "Presentation1";

    std::string Name = DEFAULT_NAME;
    std::string Version = DEFAULT_VERSION;
    bool HasPresentation = true;
    std::string FullName = UNSAVED_NAME;
    std::vector<ScriptedSlide> Slides;

    bool ShowRunning = false;
    // The slide the show shows, counted from 1 (0 before the first).
    int CurrentSlide = 0;
    ScriptedPointer Pointer;

    CFaultPlan Faults;

    // The text drawn on a slide's picture: its title placeholder's text, or
    // else its first text.
    static std::string PictureTitle(const ScriptedSlide& slide);
};
