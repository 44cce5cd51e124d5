#include "skin/MessageBoxFrame.h"

#include "framework/window/BorderlessTemplate.h"
#include "framework/window/MessageBox.h"
#include "markup/MessageBoxMarkup.h"

CMessageBoxFrame::CMessageBoxFrame(const SMessageBoxLook& look, std::string caption, std::string text, int layout,
                                   int icon, std::string okText, std::string cancelText, CWnd* parent)
    : CDialogEx(look.templateId, parent), m_look(look), m_caption(std::move(caption)), m_text(std::move(text)),
      m_layout(layout), m_icon(icon), m_okText(std::move(okText)), m_cancelText(std::move(cancelText))
{
    CBorderlessTemplate{.sizeDlu = look.templateDlu, .style = look.templateStyle}.RegisterOnce(look.templateId);
}

std::string CMessageBoxFrame::PictureName(int icon)
{
    return CMessageBoxLayout::PictureName(icon);
}

INT_PTR CMessageBoxFrame::DoModal()
{
    const MessageBoxQuestion question{m_caption, m_text, m_layout, m_icon, m_okText, m_cancelText};
    if (const std::optional<int> answer = AskMessageBoxAnswerer(question)) {
        return *answer;
    }
    return CDialogEx::DoModal();
}

void CMessageBoxFrame::BuildLayout(CMarkupCanvas& face, const std::string& pictureFolder)
{
    const CRect client = CMessageBoxLayout::PlaceBox(*this, m_nWidth, m_nHeight, m_look.minimum);
    const int w = m_nWidth;
    const int h = m_nHeight;

    // Without SS_NOTIFY the face lets presses through to the box, whose
    // caption strip drags it.
    if (face.Create("", WS_CHILD | WS_VISIBLE, client, this, CONTROL_ID)) {
        const markup::MessageBoxFace look{pictureFolder, w, h, m_caption, m_text, PictureName(m_icon)};
        face.SetMarkupText(markup::BuildMessageBoxFaceMarkup(look));
    }

    const std::string okCaption = CMessageBoxLayout::OkCaption(m_okText, m_layout);
    if (m_layout == CMessageBoxLayout::LAYOUT_OK) {
        CreateButton(CMessageBoxLayout::ButtonRect(w, h, EButtonPlace::Right), okCaption, true);
    } else if (m_layout == CMessageBoxLayout::LAYOUT_OK_CANCEL) {
        CreateButton(CMessageBoxLayout::ButtonRect(w, h, EButtonPlace::Left), okCaption, true);
        CreateButton(CMessageBoxLayout::ButtonRect(w, h, EButtonPlace::Right),
                     CMessageBoxLayout::CancelCaption(m_cancelText), false);
    }
}

LRESULT CMessageBoxFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == m_look.okMessage) {
        EndDialog(IDOK);
        return 0;
    }
    if (message == m_look.cancelMessage) {
        EndDialog(IDCANCEL);
        return 0;
    }
    if (message == WM_NCHITTEST) {
        return OnNcHitTest(lParam);
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

LRESULT CMessageBoxFrame::OnNcHitTest(LPARAM lParam)
{
    if (CMessageBoxLayout::InCaptionStrip(*this, lParam, m_nWidth)) {
        return HTCAPTION;
    }
    return Default();
}
