#include "framework/window/GuiApplication.h"

#include "framework/window/WindowManager.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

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

CGuiApplication::CGuiApplication(int& argc, char** argv)
{
    PrepareEnvironment();
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    m_app = std::make_unique<QApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    CWindowManager::Instance().OpenQueue();
}

CGuiApplication::~CGuiApplication()
{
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
