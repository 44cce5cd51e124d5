// Queues one usage event in the program's collector and returns from main
// without sending: the event must be in the buffer file afterwards.
// Arguments: collector URL, event name, description.
#include "publishing/LogCollect.h"

#include "framework/system/TimeText.h"

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    CLogCollect& collector = CLogCollect::GetInstance();
    collector.SetUrl(argv[1]);
    collector.AddEvent({argv[2], argv[3], CurrentTimeString()});
    return 0;
}
