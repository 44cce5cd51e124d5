#include "framework/com/Picture.h"

#include "framework/gfx/DC.h"
#include "framework/gfx/Image.h"

CComPtr<CPicture> CPicture::FromFile(const std::string& path)
{
    CImage file;
    if (!file.Load(path))
        return {};
    return FromImage(file.Image());
}

CComPtr<CPicture> CPicture::FromImage(const QImage& image)
{
    if (image.isNull())
        return {};
    return CComPtr<CPicture>::Adopt(new CPicture(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
}

CPicture::CPicture(QImage image) : m_image(std::move(image))
{
    m_dispatch.AddProperty(DISPID_PICTURE_WIDTH, "Width", VT_I4,
                           [this] { return CVariant(static_cast<std::int32_t>(m_image.width())); });
    m_dispatch.AddProperty(DISPID_PICTURE_HEIGHT, "Height", VT_I4,
                           [this] { return CVariant(static_cast<std::int32_t>(m_image.height())); });
}

void* CPicture::FindInterface(const IID& iid)
{
    if (iid == IID_IPicture || iid == IID_IDispatch)
        return static_cast<IPicture*>(this);
    return nullptr;
}

HRESULT CPicture::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids)
{
    return m_dispatch.GetIDsOfNames(names, ids);
}

HRESULT CPicture::Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params, CVariant* result, UINT* argError)
{
    return m_dispatch.Invoke(id, flags, params, result, argError);
}

HRESULT CPicture::GetPixelSize(SIZE* size)
{
    if (size == nullptr)
        return E_POINTER;
    *size = SIZE{m_image.width(), m_image.height()};
    return S_OK;
}

HRESULT CPicture::Render(CDC& dc, const RECT& destination)
{
    dc.DrawImage(m_image, destination, RECT{0, 0, m_image.width(), m_image.height()});
    return S_OK;
}
