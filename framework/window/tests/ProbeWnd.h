#pragma once

#include "framework/window/Wnd.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A window for tests: records the messages it receives (those in the watch
// list, or all when the list is empty) and lets a test answer any message.
class CProbeWnd : public CWnd
{
public:
    struct Received
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    using Handler = std::function<std::optional<LRESULT>(CProbeWnd&, UINT, WPARAM, LPARAM)>;

    explicit CProbeWnd(std::vector<UINT> watch = {}) : m_watch(std::move(watch)) {}
    ~CProbeWnd() override
    {
        if (m_hWnd != nullptr) {
            DestroyWindow();
        }
    }

    BOOL CreateTop(int x, int y, int width, int height, DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0)
    {
        return CreateEx(exStyle, "probe", style, CRect(x, y, x + width, y + height), nullptr, 0);
    }
    BOOL CreateChild(CWnd& parent, int x, int y, int width, int height, UINT id = 0, DWORD extraStyle = 0)
    {
        return CreateEx(0, "", WS_CHILD | WS_VISIBLE | extraStyle, CRect(x, y, x + width, y + height), &parent, id);
    }

    std::vector<UINT> Messages() const
    {
        std::vector<UINT> messages;
        for (const Received& r : m_received) {
            messages.push_back(r.message);
        }
        return messages;
    }
    int Count(UINT message) const
    {
        int count = 0;
        for (const Received& r : m_received) {
            count += r.message == message ? 1 : 0;
        }
        return count;
    }
    std::optional<Received> Last(UINT message) const
    {
        for (auto it = m_received.rbegin(); it != m_received.rend(); ++it) {
            if (it->message == message) {
                return *it;
            }
        }
        return std::nullopt;
    }
    void Clear() { m_received.clear(); }

    Handler m_handler;
    std::function<BOOL(MSG*)> m_preTranslate;
    std::vector<Received> m_received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (m_watch.empty() || std::find(m_watch.begin(), m_watch.end(), message) != m_watch.end()) {
            m_received.push_back({message, wParam, lParam});
        }
        if (m_handler) {
            if (const std::optional<LRESULT> answer = m_handler(*this, message, wParam, lParam)) {
                return *answer;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    BOOL PreTranslateMessage(MSG* msg) override { return m_preTranslate ? m_preTranslate(msg) : FALSE; }

private:
    std::vector<UINT> m_watch;
};
