#include "framework/window/ProgramEnd.h"

#include "framework/window/Dialog.h"
#include "framework/window/Menu.h"
#include "framework/window/Wnd.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <glog/logging.h>

#include <vector>

namespace {

// The state of the end; GUI thread only.
struct SProgramEndState
{
    bool ending = false;
    bool closePending = false;
    CWnd* mainWindow = nullptr;
    UINT closeMessage = WM_CLOSE;
    int nestedLoops = 0;
};

SProgramEndState& State()
{
    static SProgramEndState state;
    return state;
}

// Qt's own dialogs (the plain message box, the file and folder choosers) run
// their loops in exec; rejecting them ends those loops as a cancel would.
void RejectQtDialogs()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    std::vector<QPointer<QDialog>> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible())
            dialogs.emplace_back(dialog);
    }
    for (const QPointer<QDialog>& dialog : dialogs) {
        if (dialog != nullptr)
            dialog->reject();
    }
}

} // namespace

void CProgramEnd::SetMainWindow(CWnd* window, UINT closeMessage)
{
    State().mainWindow = window;
    State().closeMessage = closeMessage;
    PostCloseWhenUnwound();
}

bool CProgramEnd::IsMainWindow(const CWnd* window)
{
    return window != nullptr && window == State().mainWindow;
}

void CProgramEnd::Begin()
{
    SProgramEndState& state = State();
    LOG(INFO) << "The program ends: open boxes and dialogs close, questions are skipped.";
    state.ending = true;
    state.closePending = true;
    CDialog::EndModalLoopsForProgramEnd();
    CMenu::EndTracking();
    RejectQtDialogs();
    PostCloseWhenUnwound();
}

bool CProgramEnd::IsEnding()
{
    return State().ending;
}

void CProgramEnd::Reset()
{
    State() = SProgramEndState{};
}

void CProgramEnd::MainWindowCreated()
{
    PostCloseWhenUnwound();
}

void CProgramEnd::PostCloseWhenUnwound()
{
    SProgramEndState& state = State();
    if (!state.closePending || state.nestedLoops > 0 || state.mainWindow == nullptr ||
        state.mainWindow->GetSafeHwnd() == nullptr)
        return;
    state.closePending = false;
    state.mainWindow->PostMessage(state.closeMessage, 0, 0);
}

CProgramEnd::CNestedLoop::CNestedLoop()
{
    ++State().nestedLoops;
}

CProgramEnd::CNestedLoop::~CNestedLoop()
{
    --State().nestedLoops;
    PostCloseWhenUnwound();
}
