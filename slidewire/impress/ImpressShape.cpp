#include "slidewire/impress/ImpressShape.h"

#include "slidewire/impress/ImpressMapping.h"
#include "slidewire/impress/UnoText.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <vector>

using namespace css;

CImpressShape::CImpressShape(uno::Reference<drawing::XShape> shape) : m_shape(std::move(shape)) {}

bool CImpressShape::IsEmptyPlaceholder(const uno::Reference<drawing::XShape>& shape)
{
    uno::Reference<beans::XPropertySet> properties(shape, uno::UNO_QUERY);
    if (!properties.is() || !properties->getPropertySetInfo()->hasPropertyByName("IsEmptyPresentationObject"))
        return false;
    bool empty = false;
    properties->getPropertyValue("IsEmptyPresentationObject") >>= empty;
    return empty;
}

HRESULT CImpressShape::get_HasTextFrame(MsoTriState* hasTextFrame)
{
    if (hasTextFrame == nullptr)
        return E_POINTER;
    uno::Reference<text::XText> text(m_shape, uno::UNO_QUERY);
    *hasTextFrame = text.is() ? msoTrue : msoFalse;
    return S_OK;
}

HRESULT CImpressShape::get_TextFrame(ITextFrame** textFrame)
{
    if (textFrame == nullptr)
        return E_POINTER;
    *textFrame = nullptr;
    uno::Reference<text::XText> text(m_shape, uno::UNO_QUERY);
    if (!text.is())
        return E_FAIL;
    AddRef();
    *textFrame = this;
    return S_OK;
}

HRESULT CImpressShape::get_HasText(MsoTriState* hasText)
{
    if (hasText == nullptr)
        return E_POINTER;
    try {
        uno::Reference<text::XText> text(m_shape, uno::UNO_QUERY_THROW);
        *hasText = !IsEmptyPlaceholder(m_shape) && !text->getString().isEmpty() ? msoTrue : msoFalse;
        return S_OK;
    } catch (const uno::Exception&) {
        return E_FAIL;
    }
}

HRESULT CImpressShape::get_TextRange(ITextRange** textRange)
{
    if (textRange == nullptr)
        return E_POINTER;
    AddRef();
    *textRange = this;
    return S_OK;
}

HRESULT CImpressShape::get_Text(std::string* text)
{
    if (text == nullptr)
        return E_POINTER;
    try {
        if (IsEmptyPlaceholder(m_shape)) {
            text->clear();
            return S_OK;
        }
        uno::Reference<container::XEnumerationAccess> paragraphs(m_shape, uno::UNO_QUERY_THROW);
        std::vector<std::string> texts;
        uno::Reference<container::XEnumeration> each = paragraphs->createEnumeration();
        while (each->hasMoreElements()) {
            uno::Reference<text::XTextRange> paragraph(each->nextElement(), uno::UNO_QUERY_THROW);
            texts.push_back(Utf8Of(paragraph->getString()));
        }
        *text = CImpressMapping::ObjectModelText(texts);
        return S_OK;
    } catch (const uno::Exception&) {
        return E_FAIL;
    }
}

void* CImpressShape::FindInterface(const IID& iid)
{
    if (iid == IID_IShape)
        return static_cast<IShape*>(this);
    if (iid == IID_ITextFrame)
        return static_cast<ITextFrame*>(this);
    if (iid == IID_ITextRange)
        return static_cast<ITextRange*>(this);
    return nullptr;
}
