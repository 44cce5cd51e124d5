#pragma once

#include "framework/window/Dialog.h"

#include <map>
#include <memory>
#include <string>

// The updater's windows: a frameless dialog of a fixed pixel size, centred
// on the screen, whose children are known by name. A press inside the
// caption area (where no child takes the mouse) drags the window. Commands
// reach OnCommand by the child's name; the standard ids IDOK (1) and
// IDCANCEL (2) end the dialog with that result. EndDialog first collapses
// the window towards its centre over 200 ms, then ends the modal loop.
class CUpkeepDialog : public CDialog
{
public:
    static constexpr int COLLAPSE_MS = 200;
    static constexpr int COLLAPSE_STEP_MS = 20;

    CUpkeepDialog(UINT templateId, std::string caption, int widthPx, int heightPx);
    ~CUpkeepDialog() override;

    // The child of that name, or null.
    CWnd* FindChild(const std::string& name) const;
    template <typename T>
    T* Child(const std::string& name) const
    {
        return dynamic_cast<T*>(FindChild(name));
    }

    // Collapses the window, then ends the modal loop with result. A second
    // call while collapsing is ignored.
    void EndDialog(int result);
    bool IsEnding() const { return m_ending; }

    int WidthPx() const { return m_widthPx; }
    int HeightPx() const { return m_heightPx; }

protected:
    // Creates a child of type T at rect (client pixels) under name; the
    // dialog owns it. Returns null when the window cannot be created.
    template <typename T, typename... Args>
    T* AddChild(const std::string& name, Args&&... createArgs)
    {
        auto child = std::make_unique<T>();
        const UINT id = m_nextId++;
        if (!child->Create(std::forward<Args>(createArgs)..., this, id)) {
            return nullptr;
        }
        T* raw = child.get();
        m_idNames[id] = name;
        m_children[name] = std::move(child);
        return raw;
    }

    // Where a press drags the window (client pixels).
    void SetCaptionArea(const CRect& area) { m_captionArea = area; }

    // A command of the named child; true when handled.
    virtual bool OnCommand(const std::string& name) = 0;
    // Paints what lies under the children (pictures, colours).
    virtual void PaintBackground(CDC& dc) = 0;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RegisterTemplate(UINT templateId);
    LRESULT OnNcHitTest(LPARAM lParam);
    void OnCollapseTick();

    std::string m_caption;
    int m_widthPx;
    int m_heightPx;
    CRect m_captionArea;
    std::map<std::string, std::unique_ptr<CWnd>> m_children;
    std::map<UINT, std::string> m_idNames;
    UINT m_nextId = 100;
    bool m_ending = false;
    int m_endResult = IDCANCEL;
    int m_collapseStep = 0;
    CRect m_fullRect; // screen rectangle when the collapse began
};
