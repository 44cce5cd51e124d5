#pragma once

#include "publishing/LogCollect.h"

// The computer description the collector tests put into every message.
inline ComputerDescription FixedComputer()
{
    ComputerDescription computer;
    computer.loginId = "teacher";
    computer.ip = "10.0.0.5";
    computer.mac = "02-FC-00-00-00-01";
    computer.os = "Debian 12";
    computer.totalPhy = "2048 MB";
    computer.disk = "100GB";
    computer.cpuName = "CPU";
    computer.processType = "AMD X8664 Processor";
    computer.screenWidth = 1920;
    computer.screenHeight = 1080;
    return computer;
}
