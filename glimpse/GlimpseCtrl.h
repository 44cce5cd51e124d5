#pragma once

#include "glimpse/NodeFactory.h"
#include "glimpse/core/GlimpseOwner.h"
#include "glimpse/outputs/TransferTurn.h"

#include "framework/com/ComControl.h"
#include "framework/com/ComPtr.h"
#include "framework/com/IPicture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The capture control: a host drives it through its dispatch interface
// _DGlimpse and hears its events _DGlimpseEvents. It owns one capture graph,
// one source and renders attached in the order the host adds them, where a
// filter becomes the attachment point (the tail) of the renders added after
// it; it initialises, starts, pauses and closes the graph, keeps the last
// error text for the host (UTF-8; a success never clears it) and paints its
// picture while no preview covers it. Every node comes from its node factory.
//
// Threads: dispatch calls, painting, the graph changes and the events run on
// the control's thread. Nodes call the IGlimpseOwner side from any thread:
// SetLastError under the text's own mutex, and PostToControl, whose messages
// (GlimpseMessages.h) arrive in OnControlMessage on the control's thread,
// where the events are fired. A control that was never activated has no
// window: its posts are refused (their payloads freed) and it fires no events
// from workers, while all its dispatch methods work.
class CGlimpseCtrl final : public CComControl, public IGlimpseOwner
{
public:
    explicit CGlimpseCtrl(CNodeFactory factory = CNodeFactory::WithBuiltInNodes());

    // IGlimpseOwner, from any thread.
    void SetLastError(std::string_view text) override;
    bool PostToControl(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                       GlimpsePayloadDeleter deleter) override;
    ScreenRect CaptureRect() const override;

    // Moves the control's window and tells an attached preview (WM_SIZE 0, 0).
    HRESULT SetObjectRects(const RECT& position) override;

    // A copy of the last-error text, taken under its mutex.
    std::string LastError() const;

protected:
    ~CGlimpseCtrl() override;

    // The picture stretched over the control, or black.
    void OnDraw(CDC& dc, const CRect& bounds) override;
    LRESULT OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::vector<CLSID> PropertyPages() const override;
    std::string TypeName() const override;

private:
    enum class ESlot
    {
        None,
        Displayer,
        EventHandle,
    };
    // How the graph treats a kind of render.
    struct RenderRole
    {
        ESlot slot = ESlot::None;
        // Ask the source it joins for a complete frame once it runs.
        bool requestsKeyFrame = false;
        // A displayer whose window covers the control.
        bool attachedPreview = false;
        // A text that refuses the call after the source check.
        const char* refusal = nullptr;
    };

    void AddProperties();
    void AddGraphMethods();
    void AddSourceMethods();
    void AddRenderMethods();
    void AddOtherMethods();
    // A method that returns an I4 computed by body.
    void AddI4Method(DISPID id, const char* name, std::vector<VARTYPE> params,
                     std::function<std::int32_t(std::vector<CVariant>& args)> body);

    template <typename Args>
    HRESULT AddSourceNode(const Args& args, bool isCaptureSource, CVariant& result);
    template <typename Args>
    HRESULT AddRenderNode(const Args& args, const RenderRole& role, CVariant& result);
    template <typename Args>
    HRESULT AddTask(const Args& args, CVariant& result);
    std::int32_t AttachRender(std::unique_ptr<CRender> node, const RenderRole& role);

    std::int32_t InitGraph();
    std::int32_t StartGraph();
    void CloseGraph();
    std::int32_t RemoveSource();
    std::int32_t RemoveRender(std::int32_t index);
    // Closes every render in index order, then detaches and deletes them from
    // the highest index down; empties the map and the slots.
    void DestroyRenders();
    std::int16_t CurrentState() const;
    bool SourceInitialised() const;
    // Sets the last error and returns -1.
    std::int32_t Fail(std::string_view text);

    void OnCustomEventMessage(WPARAM wParam);
    void OnMouseEventMessage(WPARAM wParam);
    void OnFileTransferMessage(WPARAM wParam);

    CNodeFactory m_factory;
    std::unique_ptr<CSource> m_source;
    // Where the next render is attached: the source or the last filter.
    CSource* m_tail = nullptr;
    std::map<std::int32_t, std::unique_ptr<CRender>> m_renders;
    // Indices are never reused: the first render gets 2.
    std::int32_t m_renderCounter = 1;
    CRender* m_displayer = nullptr;
    bool m_displayerAttached = false;
    CRender* m_eventHandle = nullptr;
    // The live capture when it is the source (it takes the custom events);
    // changed under m_captureSourceLock, which CaptureRect takes from any thread.
    CSource* m_captureSource = nullptr;
    mutable std::mutex m_captureSourceLock;
    // The file transfers run one at a time in each direction, in start order;
    // the turns outlive the transfers, which the destructor ends first.
    CTransferTurn m_sendTurn;
    CTransferTurn m_receiveTurn;
    std::vector<std::unique_ptr<IControlTask>> m_tasks;
    CComPtr<IPicture> m_picture;
    bool m_displayUseDDraw = true;
    bool m_bandLimiterPreferDelay = false;
    std::int32_t m_repackLen = 0;

    mutable std::mutex m_lastErrorLock; // guards m_lastError and m_lastErrorCount
    std::string m_lastError;
    // Raised by every SetLastError, so a call can tell whether its node set
    // the text now or an earlier call left it.
    std::uint64_t m_lastErrorCount = 0;
};
