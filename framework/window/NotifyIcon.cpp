#include "framework/window/NotifyIcon.h"

#include "framework/window/GuiApplication.h"
#include "framework/window/InputRouter.h"
#include "framework/window/Wnd.h"

#include <glog/logging.h>

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

// The desktop's notification area through Qt's tray icon.
class CQtNotifyIconBackend : public INotifyIconBackend
{
public:
    bool Show(const CImage& icon, const std::string& tip, ClickHandler onClick) override
    {
        // Without the GUI application there is no desktop to show it on.
        if (!CGuiApplication::IsRunning() || !QSystemTrayIcon::isSystemTrayAvailable())
            return false;
        m_icon = std::make_unique<QSystemTrayIcon>();
        Update(icon, tip);
        QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
                         [onClick = std::move(onClick)](QSystemTrayIcon::ActivationReason reason) {
                             ENotifyIconClick click;
                             switch (reason) {
                             case QSystemTrayIcon::Trigger:
                                 click = ENotifyIconClick::LeftUp;
                                 break;
                             case QSystemTrayIcon::Context:
                                 click = ENotifyIconClick::RightUp;
                                 break;
                             case QSystemTrayIcon::DoubleClick:
                                 click = ENotifyIconClick::DoubleClick;
                                 break;
                             default:
                                 return;
                             }
                             const QPoint at = QCursor::pos();
                             onClick(click, POINT{at.x(), at.y()});
                         });
        m_icon->show();
        return true;
    }

    void Update(const CImage& icon, const std::string& tip) override
    {
        if (m_icon == nullptr)
            return;
        m_icon->setIcon(icon.IsNull() ? QIcon() : QIcon(QPixmap::fromImage(icon.Image())));
        m_icon->setToolTip(QString::fromStdString(tip));
    }

    RECT Rect() const override
    {
        if (m_icon == nullptr)
            return {};
        const QRect place = m_icon->geometry();
        return RECT{place.left(), place.top(), place.left() + place.width(), place.top() + place.height()};
    }

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

NotifyIconBackendFactory& Factory()
{
    static NotifyIconBackendFactory factory;
    return factory;
}

std::unique_ptr<INotifyIconBackend> MakeBackend()
{
    if (Factory())
        return Factory()();
    return std::make_unique<CQtNotifyIconBackend>();
}

} // namespace

void SetNotifyIconBackendFactory(NotifyIconBackendFactory factory)
{
    Factory() = std::move(factory);
}

CNotifyIcon::~CNotifyIcon()
{
    Delete();
}

std::string CNotifyIcon::CutTip(const std::string& tip)
{
    if (tip.size() <= MAX_TIP_BYTES)
        return tip;
    std::size_t end = MAX_TIP_BYTES;
    // Back over continuation bytes (10xxxxxx) to the start of the character
    // that does not fit.
    while (end > 0 && (static_cast<unsigned char>(tip[end]) & 0xC0) == 0x80)
        --end;
    return tip.substr(0, end);
}

BOOL CNotifyIcon::Add(const NotifyIconData& data)
{
    if (m_backend != nullptr || !::IsWindow(data.Owner))
        return FALSE;
    NotifyIconData shown = data;
    shown.Tip = CutTip(data.Tip);
    std::unique_ptr<INotifyIconBackend> backend = MakeBackend();
    if (!backend->Show(shown.Icon, shown.Tip,
                       [this](ENotifyIconClick click, POINT screenPoint) { OnClick(click, screenPoint); })) {
        LOG(WARNING) << "The desktop has no notification area (tray host); icon " << data.Id << " is not shown";
        return FALSE;
    }
    m_data = std::move(shown);
    m_backend = std::move(backend);
    return TRUE;
}

BOOL CNotifyIcon::Modify(const NotifyIconData& data)
{
    if (m_backend == nullptr)
        return FALSE;
    if (data.Flags & NIF_MESSAGE)
        m_data.CallbackMessage = data.CallbackMessage;
    if (data.Flags & NIF_ICON)
        m_data.Icon = data.Icon;
    if (data.Flags & NIF_TIP)
        m_data.Tip = CutTip(data.Tip);
    m_backend->Update(m_data.Icon, m_data.Tip);
    return TRUE;
}

BOOL CNotifyIcon::Delete()
{
    if (m_backend == nullptr)
        return FALSE;
    m_backend.reset();
    m_data = NotifyIconData();
    return TRUE;
}

BOOL CNotifyIcon::GetRect(RECT* rect) const
{
    if (rect == nullptr || m_backend == nullptr)
        return FALSE;
    *rect = m_backend->Rect();
    return rect->right > rect->left && rect->bottom > rect->top;
}

void CNotifyIcon::OnClick(ENotifyIconClick click, POINT screenPoint) const
{
    LPARAM mouseMessage = WM_LBUTTONUP;
    if (click == ENotifyIconClick::RightUp)
        mouseMessage = WM_RBUTTONUP;
    else if (click == ENotifyIconClick::DoubleClick)
        mouseMessage = WM_LBUTTONDBLCLK;
    // The click is input of this program: GetCursorPos tells the owner where it was.
    CInputRouter::Instance().NoteCursorPos(QPoint(screenPoint.x, screenPoint.y));
    ::PostMessage(m_data.Owner, m_data.CallbackMessage, m_data.Id, mouseMessage);
}
