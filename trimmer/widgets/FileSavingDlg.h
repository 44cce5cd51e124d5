#pragma once

#include "framework/window/Dialog.h"

namespace trimmer {

// The modeless notice "课件正在处理中，请稍候..." that the editor shows while a
// save or a restore works on the chapter. Shown and centred when created.
class CFileSavingDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 142;
    static constexpr const char* TEXT = "课件正在处理中，请稍候...";

    explicit CFileSavingDlg(CWnd* parent);
    ~CFileSavingDlg() override;

    BOOL Create();
    BOOL OnInitDialog() override;

private:
    static void RegisterTemplate();
    CWnd* m_parent;
};

} // namespace trimmer
