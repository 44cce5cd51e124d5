#pragma once

#include "framework/com/ComObject.h"
#include "framework/com/ComPtr.h"
#include "framework/com/DispatchTable.h"
#include "framework/com/IPicture.h"

#include <QImage>

#include <string>

// A picture object for the picture properties of controls: an image held in
// memory, made from an image file (PNG, JPEG, BMP) or from a QImage. A
// control that gets it through a put keeps this very object, so a later get
// returns the same pointer; the control draws it through IPicture::Render.
class CPicture final : public CComObject<IPicture>
{
public:
    // An empty pointer when the file cannot be read as an image.
    static CComPtr<CPicture> FromFile(const std::string& path);
    // An empty pointer for a null image.
    static CComPtr<CPicture> FromImage(const QImage& image);

    HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override;
    HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params, CVariant* result, UINT* argError) override;
    HRESULT GetPixelSize(SIZE* size) override;
    HRESULT Render(CDC& dc, const RECT& destination) override;

    const QImage& Image() const { return m_image; }

protected:
    void* FindInterface(const IID& iid) override;

private:
    explicit CPicture(QImage image);
    ~CPicture() override = default;

    QImage m_image;
    CDispatchTable m_dispatch;
};
