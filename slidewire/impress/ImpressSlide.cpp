#include "slidewire/impress/ImpressSlide.h"

#include "framework/com/ComPtr.h"
#include "slidewire/impress/ImpressShape.h"
#include "slidewire/impress/UnoText.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/drawing/GraphicExportFilter.hpp>
#include <com/sun/star/drawing/XShapeDescriptor.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <osl/file.hxx>

#include <cstdio>
#include <unistd.h>

using namespace css;

namespace {

constexpr const char* TITLE_SHAPE = "com.sun.star.presentation.TitleTextShape";
constexpr std::int32_t MAX_PICTURE_SIDE = 4096;

beans::PropertyValue Property(const char* name, const uno::Any& value)
{
    beans::PropertyValue property;
    property.Name = rtl::OUString::createFromAscii(name);
    property.Value = value;
    return property;
}

// The shape's service name. The office marks the shape descriptor
// deprecated but still gives every shape's type through it.
std::string ShapeTypeOf(const uno::Reference<drawing::XShape>& shape)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return Utf8Of(shape->getShapeType());
#pragma GCC diagnostic pop
}

} // namespace

CImpressSlide::CImpressSlide(uno::Reference<uno::XComponentContext> context, uno::Reference<drawing::XDrawPage> page)
    : m_context(std::move(context)), m_page(std::move(page))
{
}

HRESULT CImpressSlide::get_SlideIndex(std::int32_t* index)
{
    if (index == nullptr)
        return E_POINTER;
    try {
        uno::Reference<beans::XPropertySet> properties(m_page, uno::UNO_QUERY_THROW);
        sal_Int16 number = 0;
        if (!(properties->getPropertyValue("Number") >>= number))
            return E_FAIL;
        *index = number;
        return S_OK;
    } catch (const uno::Exception&) {
        return E_FAIL;
    }
}

HRESULT CImpressSlide::get_Shapes(IShapes** shapes)
{
    if (shapes == nullptr)
        return E_POINTER;
    AddRef();
    *shapes = this;
    return S_OK;
}

HRESULT CImpressSlide::get_ColorScheme(IColorScheme** scheme)
{
    if (scheme == nullptr)
        return E_POINTER;
    *scheme = nullptr;
    return E_NOTIMPL;
}

HRESULT CImpressSlide::Export(const std::string& path, const std::string& filterName, std::int32_t width,
                              std::int32_t height)
{
    if (filterName != "JPG" || width < 1 || height < 1 || width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
        path.empty())
        return E_INVALIDARG;
    // The office writes the picture under a name of its own in the same
    // folder; the rename then puts it in place in one step.
    const std::string partPath = path + "." + std::to_string(::getpid()) + ".part.jpg";
    rtl::OUString partUrl;
    if (osl::FileBase::getFileURLFromSystemPath(UnoStringOf(partPath), partUrl) != osl::FileBase::E_None)
        return E_INVALIDARG;
    try {
        uno::Reference<drawing::XGraphicExportFilter> filter = drawing::GraphicExportFilter::create(m_context);
        filter->setSourceDocument(uno::Reference<lang::XComponent>(m_page, uno::UNO_QUERY_THROW));
        uno::Sequence<beans::PropertyValue> size(2);
        size.getArray()[0] = Property("PixelWidth", uno::Any(static_cast<sal_Int32>(width)));
        size.getArray()[1] = Property("PixelHeight", uno::Any(static_cast<sal_Int32>(height)));
        uno::Sequence<beans::PropertyValue> descriptor(3);
        descriptor.getArray()[0] = Property("URL", uno::Any(partUrl));
        descriptor.getArray()[1] = Property("MediaType", uno::Any(rtl::OUString("image/jpeg")));
        descriptor.getArray()[2] = Property("FilterData", uno::Any(size));
        if (!filter->filter(descriptor)) {
            std::remove(partPath.c_str());
            return E_FAIL;
        }
    } catch (const uno::Exception&) {
        std::remove(partPath.c_str());
        return E_FAIL;
    }
    if (std::rename(partPath.c_str(), path.c_str()) != 0) {
        std::remove(partPath.c_str());
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CImpressSlide::get_Count(std::int32_t* count)
{
    if (count == nullptr)
        return E_POINTER;
    try {
        *count = m_page->getCount();
        return S_OK;
    } catch (const uno::Exception&) {
        return E_FAIL;
    }
}

HRESULT CImpressSlide::Item(std::int32_t index, IShape** shape)
{
    if (shape == nullptr)
        return E_POINTER;
    *shape = nullptr;
    try {
        if (index < 1 || index > m_page->getCount())
            return E_INVALIDARG;
        uno::Reference<drawing::XShape> found(m_page->getByIndex(index - 1), uno::UNO_QUERY_THROW);
        auto item = CComPtr<CImpressShape>::Adopt(new CImpressShape(found));
        return item->QueryInterface(IID_IShape, reinterpret_cast<void**>(shape));
    } catch (const uno::Exception&) {
        return E_FAIL;
    }
}

HRESULT CImpressSlide::get_HasTitle(MsoTriState* hasTitle)
{
    if (hasTitle == nullptr)
        return E_POINTER;
    try {
        *hasTitle = TitleShape().is() ? msoTrue : msoFalse;
        return S_OK;
    } catch (const uno::Exception&) {
        return E_FAIL;
    }
}

HRESULT CImpressSlide::get_Title(IShape** title)
{
    if (title == nullptr)
        return E_POINTER;
    *title = nullptr;
    try {
        uno::Reference<drawing::XShape> shape = TitleShape();
        if (!shape.is())
            return E_FAIL;
        auto item = CComPtr<CImpressShape>::Adopt(new CImpressShape(shape));
        return item->QueryInterface(IID_IShape, reinterpret_cast<void**>(title));
    } catch (const uno::Exception&) {
        return E_FAIL;
    }
}

uno::Reference<drawing::XShape> CImpressSlide::TitleShape() const
{
    const sal_Int32 count = m_page->getCount();
    for (sal_Int32 i = 0; i < count; ++i) {
        uno::Reference<drawing::XShape> shape(m_page->getByIndex(i), uno::UNO_QUERY);
        if (shape.is() && ShapeTypeOf(shape) == TITLE_SHAPE && !CImpressShape::IsEmptyPlaceholder(shape))
            return shape;
    }
    return {};
}

void* CImpressSlide::FindInterface(const IID& iid)
{
    if (iid == IID_ISlide)
        return static_cast<ISlide*>(this);
    if (iid == IID_IShapes)
        return static_cast<IShapes*>(this);
    return nullptr;
}
