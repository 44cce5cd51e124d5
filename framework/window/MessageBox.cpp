#include "framework/window/MessageBox.h"

#include "framework/window/ProgramEnd.h"
#include "framework/window/Wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace {

// The programs speak Chinese whatever the system's language is, and Qt would
// label its standard buttons from the locale's translations (or in English).
void NameButtons(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, const char*> names[] = {
        {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}, {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}};
    for (const auto& [button, name] : names) {
        if (QAbstractButton* widget = box.button(button)) {
            widget->setText(QString::fromUtf8(name));
        }
    }
}

class CQtMessageBoxPresenter : public IMessageBoxPresenter
{
public:
    int Present(HWND owner, const std::string& text, const std::string& caption, UINT type) override
    {
        QMessageBox box;
        if (CWnd* wnd = CWnd::FromHandle(owner)) {
            box.setParent(wnd->GetTopLevelParent()->GetWidget(), Qt::Dialog);
        }
        box.setWindowTitle(QString::fromStdString(caption));
        box.setText(QString::fromStdString(text));
        switch (type & 0xF0) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONWARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        switch (type & 0xF) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MB_YESNO:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        }
        NameButtons(box);
        const CProgramEnd::CNestedLoop nested;
        switch (box.exec()) {
        case QMessageBox::Ok:
            return IDOK;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return IDCANCEL;
        }
    }
};

std::shared_ptr<IMessageBoxPresenter>& Presenter()
{
    static std::shared_ptr<IMessageBoxPresenter> presenter = std::make_shared<CQtMessageBoxPresenter>();
    return presenter;
}

std::shared_ptr<IMessageBoxAnswerer>& Answerer()
{
    static std::shared_ptr<IMessageBoxAnswerer> answerer;
    return answerer;
}

} // namespace

std::shared_ptr<IMessageBoxPresenter> SetMessageBoxPresenter(std::shared_ptr<IMessageBoxPresenter> presenter)
{
    std::shared_ptr<IMessageBoxPresenter> previous = Presenter();
    Presenter() = presenter != nullptr ? std::move(presenter) : std::make_shared<CQtMessageBoxPresenter>();
    return previous;
}

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    if (CProgramEnd::IsEnding()) {
        // No question while the program ends: the box's close button, which
        // is OK for a box that has only OK.
        switch (type & 0xF) {
        case MB_OKCANCEL:
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
        }
    }
    const std::shared_ptr<IMessageBoxPresenter> presenter = Presenter();
    return presenter->Present(owner, text, caption, type);
}

int AfxMessageBox(const std::string& text, UINT type)
{
    const CWnd* focus = CWnd::GetFocus();
    const CWnd* top = focus == nullptr ? nullptr : focus->GetTopLevelParent();
    return MessageBox(top == nullptr ? nullptr : top->m_hWnd, text, QCoreApplication::applicationName().toStdString(),
                      type);
}

std::shared_ptr<IMessageBoxAnswerer> SetMessageBoxAnswerer(std::shared_ptr<IMessageBoxAnswerer> answerer)
{
    std::shared_ptr<IMessageBoxAnswerer> previous = std::move(Answerer());
    Answerer() = std::move(answerer);
    return previous;
}

std::optional<int> AskMessageBoxAnswerer(const MessageBoxQuestion& question)
{
    if (CProgramEnd::IsEnding())
        return IDCANCEL; // no question while the program ends, and no window
    // A copy, so that an answerer that replaces itself stays alive for its call.
    const std::shared_ptr<IMessageBoxAnswerer> answerer = Answerer();
    if (answerer == nullptr) {
        return std::nullopt;
    }
    return answerer->Answer(question);
}
