#include "slidewire/scripted/ScriptedSlide.h"

#include "framework/com/ComPtr.h"
#include "slidewire/scripted/ScriptedColor.h"
#include "slidewire/scripted/ScriptedShape.h"
#include "slidewire/scripted/SlideExporter.h"

CScriptedSlide::CScriptedSlide(std::shared_ptr<ScriptedModel> model, int index)
    : m_model(std::move(model)), m_index(index)
{
}

const ScriptedSlide* CScriptedSlide::Enter(const char* member, HRESULT* hr) const
{
    *hr = m_model->Faults.Enter(member);
    if (FAILED(*hr))
        return nullptr;
    if (m_index < 1 || static_cast<std::size_t>(m_index) > m_model->Slides.size()) {
        *hr = E_FAIL;
        return nullptr;
    }
    return &m_model->Slides[static_cast<std::size_t>(m_index) - 1];
}

HRESULT CScriptedSlide::get_SlideIndex(std::int32_t* index)
{
    if (index == nullptr)
        return E_POINTER;
    HRESULT hr = S_OK;
    if (Enter("Slide.SlideIndex", &hr) != nullptr)
        *index = m_index;
    return hr;
}

HRESULT CScriptedSlide::get_Shapes(IShapes** shapes)
{
    if (shapes == nullptr)
        return E_POINTER;
    *shapes = nullptr;
    HRESULT hr = S_OK;
    if (Enter("Slide.Shapes", &hr) == nullptr)
        return hr;
    return QueryInterface(IID_IShapes, reinterpret_cast<void**>(shapes));
}

HRESULT CScriptedSlide::get_ColorScheme(IColorScheme** scheme)
{
    if (scheme == nullptr)
        return E_POINTER;
    *scheme = nullptr;
    HRESULT hr = S_OK;
    if (Enter("Slide.ColorScheme", &hr) == nullptr)
        return hr;
    return QueryInterface(IID_IColorScheme, reinterpret_cast<void**>(scheme));
}

HRESULT CScriptedSlide::Export(const std::string& path, const std::string& filterName, std::int32_t width,
                               std::int32_t height)
{
    HRESULT hr = S_OK;
    const ScriptedSlide* slide = Enter("Slide.Export", &hr);
    if (slide == nullptr)
        return hr;
    return CSlideExporter::Export(path, filterName, width, height, m_index, ScriptedModel::PictureTitle(*slide));
}

HRESULT CScriptedSlide::get_Count(std::int32_t* count)
{
    if (count == nullptr)
        return E_POINTER;
    HRESULT hr = S_OK;
    if (const ScriptedSlide* slide = Enter("Shapes.Count", &hr))
        *count = static_cast<std::int32_t>(slide->Shapes.size());
    return hr;
}

HRESULT CScriptedSlide::Item(std::int32_t index, IShape** shape)
{
    if (shape == nullptr)
        return E_POINTER;
    *shape = nullptr;
    HRESULT hr = S_OK;
    const ScriptedSlide* slide = Enter("Shapes.Item", &hr);
    if (slide == nullptr)
        return hr;
    if (index < 1 || static_cast<std::size_t>(index) > slide->Shapes.size())
        return E_INVALIDARG;
    auto item =
        CComPtr<CScriptedShape>::Adopt(new CScriptedShape(m_model, m_index, static_cast<std::size_t>(index) - 1));
    return item->QueryInterface(IID_IShape, reinterpret_cast<void**>(shape));
}

HRESULT CScriptedSlide::get_HasTitle(MsoTriState* hasTitle)
{
    if (hasTitle == nullptr)
        return E_POINTER;
    HRESULT hr = S_OK;
    const ScriptedSlide* slide = Enter("Shapes.HasTitle", &hr);
    if (slide == nullptr)
        return hr;
    *hasTitle = msoFalse;
    for (const ScriptedShape& item : slide->Shapes) {
        if (item.IsTitle)
            *hasTitle = msoTrue;
    }
    return S_OK;
}

HRESULT CScriptedSlide::get_Title(IShape** title)
{
    if (title == nullptr)
        return E_POINTER;
    *title = nullptr;
    HRESULT hr = S_OK;
    const ScriptedSlide* slide = Enter("Shapes.Title", &hr);
    if (slide == nullptr)
        return hr;
    for (std::size_t i = 0; i < slide->Shapes.size(); ++i) {
        if (slide->Shapes[i].IsTitle) {
            auto item = CComPtr<CScriptedShape>::Adopt(new CScriptedShape(m_model, m_index, i));
            return item->QueryInterface(IID_IShape, reinterpret_cast<void**>(title));
        }
    }
    return E_FAIL;
}

HRESULT CScriptedSlide::Colors(PpColorSchemeIndex index, IRGBColor** color)
{
    if (color == nullptr)
        return E_POINTER;
    *color = nullptr;
    HRESULT hr = S_OK;
    const ScriptedSlide* slide = Enter("ColorScheme.Colors", &hr);
    if (slide == nullptr)
        return hr;
    if (index < ppBackground || index > ppAccent3)
        return E_INVALIDARG;
    ScriptedPointer value;
    value.ColorType = msoColorTypeRGB;
    value.Rgb = slide->Scheme[static_cast<std::size_t>(index - ppBackground)];
    auto entry = CComPtr<CScriptedColor>::Adopt(new CScriptedColor(m_model, "RGBColor", value));
    return entry->QueryInterface(IID_IRGBColor, reinterpret_cast<void**>(color));
}

void* CScriptedSlide::FindInterface(const IID& iid)
{
    if (iid == IID_ISlide)
        return static_cast<ISlide*>(this);
    if (iid == IID_IShapes)
        return static_cast<IShapes*>(this);
    if (iid == IID_IColorScheme)
        return static_cast<IColorScheme*>(this);
    return nullptr;
}
