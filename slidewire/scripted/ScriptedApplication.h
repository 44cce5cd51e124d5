#pragma once

#include "framework/com/ComObject.h"
#include "framework/com/ComPtr.h"
#include "framework/com/ConnectionPoint.h"
#include "slidewire/host/IApplication.h"
#include "slidewire/scripted/ScriptedCommandBars.h"
#include "slidewire/scripted/ScriptedModel.h"

#include <memory>

// An in-memory presentation program for tests and for the slide-show host
// tool: its presentation, slides, shapes, pointer and colours are what the
// model says; the show is driven by BeginShow, ShowSlide, NextBuild,
// SetPointer and EndShow, each firing the event the real program would fire
// through the application's connection point (DIID_EApplication). Member
// names for planned failures are "Application.*".
class CScriptedApplication final : public CComObject<IApplication, IConnectionPointContainer>
{
public:
    static CComPtr<CScriptedApplication> Create();

    ScriptedModel& Model() { return *m_model; }
    CFaultPlan& Faults() { return m_model->Faults; }
    CScriptedCommandBarControls& MenuBar() { return m_commandBars->MenuBar(); }
    std::size_t EventSinkCount() const { return m_events.SinkCount(); }

    // The show begins (SlideShowBegin); no slide is shown yet.
    void BeginShow();
    // Slide index (from 1) is shown (SlideShowNextSlide). False, and no
    // event, while no show runs or for a slide that does not exist.
    bool ShowSlide(int index);
    // The next animation build of the slide runs (SlideShowNextBuild).
    bool NextBuild();
    // The view's pointer and the pen's colour (RGB, red in the low byte, or
    // an entry of the slide's colour scheme). No event: add-ins poll it.
    void SetPointer(PpSlideShowPointerType type, std::int32_t rgb);
    void SetPointerSchemeColor(PpSlideShowPointerType type, PpColorSchemeIndex index);
    // The show ends (SlideShowEnd with the presentation); afterwards the
    // slide-show window is gone.
    void EndShow();

    HRESULT get_Name(std::string* name) override;
    HRESULT get_Version(std::string* version) override;
    HRESULT get_ActivePresentation(IPresentation** presentation) override;
    HRESULT get_CommandBars(ICommandBars** commandBars) override;
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    CScriptedApplication();

    std::shared_ptr<ScriptedModel> m_model;
    CComPtr<CScriptedCommandBars> m_commandBars;
    CConnectionPoint m_events;
};
