#pragma once

#include "framework/com/ComObject.h"
#include "slidewire/host/ISlide.h"
#include "slidewire/scripted/ScriptedModel.h"

#include <memory>

// A slide of the scripted presentation with its shapes collection and its
// colour scheme (one object answers all three). Member names "Slide.*",
// "Shapes.*", "ColorScheme.Colors". Export writes a real picture
// (CSlideExporter).
class CScriptedSlide final : public CComObject<ISlide, IShapes, IColorScheme>
{
public:
    // index counts from 1.
    CScriptedSlide(std::shared_ptr<ScriptedModel> model, int index);

    HRESULT get_SlideIndex(std::int32_t* index) override;
    HRESULT get_Shapes(IShapes** shapes) override;
    HRESULT get_ColorScheme(IColorScheme** scheme) override;
    HRESULT Export(const std::string& path, const std::string& filterName, std::int32_t width,
                   std::int32_t height) override;

    HRESULT get_Count(std::int32_t* count) override;
    HRESULT Item(std::int32_t index, IShape** shape) override;
    HRESULT get_HasTitle(MsoTriState* hasTitle) override;
    HRESULT get_Title(IShape** title) override;

    HRESULT Colors(PpColorSchemeIndex index, IRGBColor** color) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    // The slide, or null when it is gone; hr is the member's planned result.
    const ScriptedSlide* Enter(const char* member, HRESULT* hr) const;

    std::shared_ptr<ScriptedModel> m_model;
    int m_index;
};
