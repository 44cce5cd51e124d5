#pragma once

#include "framework/com/ComObject.h"
#include "slidewire/host/IPresentation.h"
#include "slidewire/scripted/ScriptedModel.h"

#include <memory>

// The window and view of the scripted slide show (one object answers both):
// the slide shown and the pointer. Its members fail once the show has
// ended. Member names "SlideShowWindow.View", "SlideShowView.*".
class CScriptedSlideShow final : public CComObject<ISlideShowWindow, ISlideShowView>
{
public:
    explicit CScriptedSlideShow(std::shared_ptr<ScriptedModel> model);

    HRESULT get_View(ISlideShowView** view) override;
    HRESULT get_Slide(ISlide** slide) override;
    HRESULT get_PointerType(PpSlideShowPointerType* pointerType) override;
    HRESULT get_PointerColor(IColorFormat** color) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    HRESULT Enter(const char* member) const;

    std::shared_ptr<ScriptedModel> m_model;
};
