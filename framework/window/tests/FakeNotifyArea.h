#pragma once

#include "framework/gfx/Image.h"
#include "framework/window/NotifyIconBackend.h"

#include <memory>
#include <string>

// A notification area for tests: installed as the backend of every icon
// added while it exists, it records what the icon shows and lets the test
// click it.
class CFakeNotifyArea
{
public:
    CFakeNotifyArea()
    {
        SetNotifyIconBackendFactory([this] { return std::make_unique<CBackend>(*this); });
    }
    ~CFakeNotifyArea() { SetNotifyIconBackendFactory(nullptr); }
    CFakeNotifyArea(const CFakeNotifyArea&) = delete;
    CFakeNotifyArea& operator=(const CFakeNotifyArea&) = delete;

    // A click as the desktop reports it; false when no icon is shown.
    bool Click(ENotifyIconClick click, POINT screenPoint)
    {
        if (!m_click)
            return false;
        m_click(click, screenPoint);
        return true;
    }

    bool m_available = true;
    bool m_shown = false;
    std::string m_tip;
    int m_iconWidth = 0;
    INotifyIconBackend::ClickHandler m_click;

private:
    class CBackend : public INotifyIconBackend
    {
    public:
        explicit CBackend(CFakeNotifyArea& area) : m_area(area) {}
        ~CBackend() override
        {
            m_area.m_shown = false;
            m_area.m_click = nullptr;
        }
        bool Show(const CImage& icon, const std::string& tip, ClickHandler onClick) override
        {
            if (!m_area.m_available)
                return false;
            m_area.m_shown = true;
            m_area.m_click = std::move(onClick);
            Update(icon, tip);
            return true;
        }
        void Update(const CImage& icon, const std::string& tip) override
        {
            m_area.m_tip = tip;
            m_area.m_iconWidth = icon.GetWidth();
        }
        RECT Rect() const override { return RECT{10, 0, 32, 24}; }

    private:
        CFakeNotifyArea& m_area;
    };
};
