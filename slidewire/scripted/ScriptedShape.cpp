#include "slidewire/scripted/ScriptedShape.h"

#include "framework/com/ReturnIfFailed.h"

CScriptedShape::CScriptedShape(std::shared_ptr<ScriptedModel> model, int slide, std::size_t shape)
    : m_model(std::move(model)), m_slide(slide), m_shape(shape)
{
}

const ScriptedShape* CScriptedShape::Shape() const
{
    if (m_slide < 1 || static_cast<std::size_t>(m_slide) > m_model->Slides.size())
        return nullptr;
    const ScriptedSlide& slide = m_model->Slides[static_cast<std::size_t>(m_slide) - 1];
    return m_shape < slide.Shapes.size() ? &slide.Shapes[m_shape] : nullptr;
}

HRESULT CScriptedShape::get_HasTextFrame(MsoTriState* hasTextFrame)
{
    if (hasTextFrame == nullptr)
        return E_POINTER;
    RETURN_IF_FAILED(m_model->Faults.Enter("Shape.HasTextFrame"));
    const ScriptedShape* shape = Shape();
    if (shape == nullptr)
        return E_FAIL;
    *hasTextFrame = shape->HasTextFrame ? msoTrue : msoFalse;
    return S_OK;
}

HRESULT CScriptedShape::get_TextFrame(ITextFrame** textFrame)
{
    if (textFrame == nullptr)
        return E_POINTER;
    *textFrame = nullptr;
    RETURN_IF_FAILED(m_model->Faults.Enter("Shape.TextFrame"));
    const ScriptedShape* shape = Shape();
    if (shape == nullptr || !shape->HasTextFrame)
        return E_FAIL;
    return QueryInterface(IID_ITextFrame, reinterpret_cast<void**>(textFrame));
}

HRESULT CScriptedShape::get_HasText(MsoTriState* hasText)
{
    if (hasText == nullptr)
        return E_POINTER;
    RETURN_IF_FAILED(m_model->Faults.Enter("TextFrame.HasText"));
    const ScriptedShape* shape = Shape();
    if (shape == nullptr)
        return E_FAIL;
    *hasText = shape->Text.empty() ? msoFalse : msoTrue;
    return S_OK;
}

HRESULT CScriptedShape::get_TextRange(ITextRange** textRange)
{
    if (textRange == nullptr)
        return E_POINTER;
    *textRange = nullptr;
    RETURN_IF_FAILED(m_model->Faults.Enter("TextFrame.TextRange"));
    if (Shape() == nullptr)
        return E_FAIL;
    return QueryInterface(IID_ITextRange, reinterpret_cast<void**>(textRange));
}

HRESULT CScriptedShape::get_Text(std::string* text)
{
    if (text == nullptr)
        return E_POINTER;
    RETURN_IF_FAILED(m_model->Faults.Enter("TextRange.Text"));
    const ScriptedShape* shape = Shape();
    if (shape == nullptr)
        return E_FAIL;
    *text = shape->Text;
    return S_OK;
}

void* CScriptedShape::FindInterface(const IID& iid)
{
    if (iid == IID_IShape)
        return static_cast<IShape*>(this);
    if (iid == IID_ITextFrame)
        return static_cast<ITextFrame*>(this);
    if (iid == IID_ITextRange)
        return static_cast<ITextRange*>(this);
    return nullptr;
}
