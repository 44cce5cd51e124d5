#include "framework/window/GuiApplication.h"

#include "framework/window/ProgramEnd.h"
#include "framework/window/WindowManager.h"

#include "framework/system/EndSignalWatcher.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <clocale>
#include <cstdlib>

void CGuiApplication::PrepareEnvironment()
{
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    ::setenv("QT_FONT_DPI", "96", 1);
    ::unsetenv("QT_SCREEN_SCALE_FACTORS");
}

bool CGuiApplication::IsRunning()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool CGuiApplication::IsDisplayReachable()
{
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && value[0] != '\0';
    };
    if (isSet("QT_QPA_PLATFORM") || isSet("WAYLAND_DISPLAY"))
        return true;
    if (!isSet("DISPLAY"))
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

void CGuiApplication::SetQuitOnLastWindowClosed(bool quit)
{
    QGuiApplication::setQuitOnLastWindowClosed(quit);
}

CGuiApplication::CGuiApplication(int& argc, char** argv)
{
    PrepareEnvironment();
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    m_app = std::make_unique<QApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    CWindowManager::Instance().OpenQueue();
    // Every end signal first closes what is open and skips the questions.
    CEndSignalWatcher::SetProgramEndHook(&CProgramEnd::Begin);
}

CGuiApplication::~CGuiApplication()
{
    CEndSignalWatcher::SetProgramEndHook(nullptr);
    CProgramEnd::Reset();
    // Messages still waiting are never delivered now: free their payloads.
    CWindowManager::Instance().CloseQueue();
}

int CGuiApplication::Run()
{
    return QApplication::exec();
}

void CGuiApplication::SetProgramName(const std::string& name)
{
    QCoreApplication::setApplicationName(QString::fromStdString(name));
}

void CGuiApplication::ProcessPendingEvents()
{
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void CGuiApplication::CloseAllWindows()
{
    QApplication::closeAllWindows();
}

bool CGuiApplication::SaveScreenshot(const std::string& pngPath)
{
    // Every window reaches the screen before it is read.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            window->repaint();
        }
    }
    QCoreApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->grabWindow(0).save(QString::fromStdString(pngPath), "PNG");
}
