#pragma once

#include "framework/system/MessageTypes.h"

#include <QTimer>

#include <functional>
#include <utility>

// What DoModal gives when the test ended a dialog its script left open.
constexpr int SCRIPT_LEFT_OPEN = 100;

// A dialog whose test acts once it is up, inside its modal loop: the script
// runs right after OnInitDialog. A script that leaves the dialog open has
// seen all it wanted; the dialog then ends with SCRIPT_LEFT_OPEN and
// m_stillOpen is set.
template <class TDialog>
class CScriptedDialogOf : public TDialog
{
public:
    using Script = std::function<void(CScriptedDialogOf&)>;

    template <class... TArgs>
    explicit CScriptedDialogOf(Script script, TArgs&&... args)
        : TDialog(std::forward<TArgs>(args)...), m_script(std::move(script))
    {
    }

    BOOL OnInitDialog() override
    {
        const BOOL result = TDialog::OnInitDialog();
        QTimer::singleShot(0, [this] {
            m_script(*this);
            if (this->GetSafeHwnd() != nullptr && this->IsWindowVisible()) {
                m_stillOpen = true;
                this->EndDialog(SCRIPT_LEFT_OPEN);
            }
        });
        return result;
    }

    bool m_stillOpen = false;

private:
    Script m_script;
};
