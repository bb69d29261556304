#include "comms/YorvSend.h"

#include "model/WNetwork.h"

TYorvSendPlan BuildYorvSend(TNetwork& net)
{
    (void)net;
    return {};
}
