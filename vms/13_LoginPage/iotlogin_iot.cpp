// IoT connection and MQTT of the cloud session.
#include "iotlogin.h"

void IOTLogin::IotNotifyNetworkChanged()
{
    getIotPlayer()->iot_reconnect();
}
