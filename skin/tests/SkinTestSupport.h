#pragma once

#include "skin/tests/SkinTestPictures.h"

#include "framework/window/tests/GuiTestSupport.h"

#include <QImage>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A control that keeps every markup text it is given, so a test sees what
// the control shows and how often it rebuilds, and that can run a check
// right after it has handled a message.
template <typename Control>
class CMarkupSpy : public Control
{
public:
    using Control::Control;

    void SetMarkupText(const std::string& text) override
    {
        m_texts.push_back(text);
        Control::SetMarkupText(text);
    }
    int Count(UINT message) const
    {
        int count = 0;
        for (const UINT m : m_messages) {
            count += m == message ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> m_texts;
    std::vector<UINT> m_messages;
    std::function<void(UINT)> m_afterMessage;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_messages.push_back(message);
        const LRESULT result = Control::WindowProc(message, wParam, lParam);
        if (m_afterMessage) {
            m_afterMessage(message);
        }
        return result;
    }
};

// The fixture for the skinned controls: a program folder of solid fixture
// pictures that g_ExeDir points at while the test runs.
class CSkinTest : public CGuiTest
{
protected:
    // "file://" + the fixture folder + "/images/" + name: what the controls write.
    std::string Source(const std::string& name) const;
    const std::string& Folder() const { return m_pictures.Folder(); }

    CSkinTestPictures m_pictures;
};

// printf-style formatting of the format strings the controls are written with.
template <typename... Args>
std::string Format(const char* format, Args... args)
{
    const int size = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<size_t>(size));
    return text;
}

// The window as it appears with its children over it, after painting what is pending.
QImage Rendered(CWnd& wnd);
