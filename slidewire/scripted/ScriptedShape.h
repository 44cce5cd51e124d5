#pragma once

#include "framework/com/ComObject.h"
#include "slidewire/host/ISlide.h"
#include "slidewire/scripted/ScriptedModel.h"

#include <memory>

// A shape of a scripted slide with its text frame and text range (one object
// answers all three). Member names "Shape.*", "TextFrame.*", "TextRange.*".
class CScriptedShape final : public CComObject<IShape, ITextFrame, ITextRange>
{
public:
    // slide counts from 1, shape from 0 (its place in the slide's list).
    CScriptedShape(std::shared_ptr<ScriptedModel> model, int slide, std::size_t shape);

    HRESULT get_HasTextFrame(MsoTriState* hasTextFrame) override;
    HRESULT get_TextFrame(ITextFrame** textFrame) override;
    HRESULT get_HasText(MsoTriState* hasText) override;
    HRESULT get_TextRange(ITextRange** textRange) override;
    HRESULT get_Text(std::string* text) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    // The shape, or null when the slide or shape is gone.
    const ScriptedShape* Shape() const;

    std::shared_ptr<ScriptedModel> m_model;
    int m_slide;
    std::size_t m_shape;
};
