#include "markup/tests/MarkupTestSupport.h"

#include "tests/support/TempTree.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

} // namespace

std::vector<SCorpusEntry> LoadCorpus(const std::string& programFolder)
{
    const std::string text = ReadFileText(std::string(TAVRO_SOURCE_DIR) + "/markup/tests/data/corpus.txt");
    std::vector<SCorpusEntry> entries;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.rfind("=== ", 0) == 0) {
            entries.push_back({line.substr(4), {}});
        } else if (!entries.empty() && entries.back().markup.empty() && !line.empty()) {
            std::string markup = line;
            ReplaceAll(markup, "{TAB}", "\t");
            ReplaceAll(markup, "{EXE}", programFolder);
            entries.back().markup = markup;
        }
    }
    return entries;
}

std::string CorpusMarkup(const std::string& name, const std::string& programFolder)
{
    for (const SCorpusEntry& entry : LoadCorpus(programFolder)) {
        if (entry.name == name) {
            return entry.markup;
        }
    }
    ADD_FAILURE() << "no corpus entry " << name;
    return {};
}

CMarkupElement* LayOut(CMarkupContext& context, const std::string& text, int w, int h)
{
    CMarkupElement* root = markup::Parse(context, text);
    if (root != nullptr) {
        markup::DrawingContext measuring = markup::MeasuringContext();
        markup::Measure(root, measuring, w, h);
        markup::Arrange(root, QRect(0, 0, w, h));
    }
    return root;
}

QImage RenderMarkup(CMarkupContext& context, const std::string& text, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    CMarkupElement* root = LayOut(context, text, w, h);
    QPainter painter(&image);
    markup::DrawingContext dc{&painter};
    markup::Render(root, dc);
    painter.end();
    markup::Release(root);
    return image;
}

void WriteSolidPng(const std::string& path, int w, int h, QRgb colour)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
}
