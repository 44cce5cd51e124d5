#include "framework/system/ServiceApplication.h"

#include <QCoreApplication>

#include <clocale>

CServiceApplication::CServiceApplication(int& argc, char** argv) : m_app(std::make_unique<QCoreApplication>(argc, argv))
{
    // Qt takes the user's locale; wire and file texts stay locale-free.
    std::setlocale(LC_NUMERIC, "C");
}

CServiceApplication::~CServiceApplication() = default;

int CServiceApplication::Run()
{
    return QCoreApplication::exec();
}

void CServiceApplication::Quit(int exitCode)
{
    QCoreApplication::exit(exitCode);
}
