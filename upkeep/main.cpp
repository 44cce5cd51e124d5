#include "upkeep/UpkeepApp.h"

int main(int argc, char** argv)
{
    return CUpkeepApp::Run(argc, argv);
}
