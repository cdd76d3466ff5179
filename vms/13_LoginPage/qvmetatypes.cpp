/*
 * Registers the SDK's player and device pointer types for queued signal delivery.
 */
#include "qvmetatypes.h"

void registerQvMetaTypes()
{
    qRegisterMetaType<QVPlayer *>("QVPlayer*");
    qRegisterMetaType<QVDevice *>("QVDevice*");
}
