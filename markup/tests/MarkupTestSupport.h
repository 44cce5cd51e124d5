#pragma once

#include "markup/MarkupQt.h"

#include <QImage>

#include <map>
#include <string>
#include <vector>

struct SCorpusEntry
{
    std::string name;
    std::string markup;
};

// The corpus of every markup text of the programs, with {EXE} replaced by the given folder.
std::vector<SCorpusEntry> LoadCorpus(const std::string& programFolder);
std::string CorpusMarkup(const std::string& name, const std::string& programFolder);

// Parses, measures, arranges into (0, 0, w, h) and renders onto a transparent image.
QImage RenderMarkup(CMarkupContext& context, const std::string& text, int w, int h);

// Parses, measures and arranges into (0, 0, w, h); the caller releases the root.
CMarkupElement* LayOut(CMarkupContext& context, const std::string& text, int w, int h);

// A solid picture file.
void WriteSolidPng(const std::string& path, int w, int h, QRgb colour);
