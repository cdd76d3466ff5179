#ifndef KES_GNXP_DISCOVERY_H
#define KES_GNXP_DISCOVERY_H
/* LAN discovery in one call: the devices that answered within the wait, as fixed entries. */
#include "kes_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One answering device (420 bytes). */
typedef struct kes_gnxp_discovery_dev {
    int gnxp;           /* 1: the device announced itself as "server" (a camera), 0: an NVR */
    char ip[24];        /* the address the device reports (may not be where it answered from) */
    char model[128];    /* the custom model when the device has one, else the model */
    char sn[128];
    char version[128];
    int port;           /* TCP service port, 11224 when the device sent none */
    int comm_mode;
} kes_gnxp_discovery_dev_t;

/* Fills at most max entries (the array is zeroed first) during wait_ms, from the named
 * interface's address or the default one (ifr null). Keeps only devices of factory 3.
 * The number of entries filled, or -1. Blocks for the whole wait. */
KES_API int kes_gnxp_device_discovery_by_ifr(kes_gnxp_discovery_dev_t *device, const char *ifr,
                                             int max, int wait_ms);
KES_API int kes_gnxp_device_discovery(kes_gnxp_discovery_dev_t *device, int max, int wait_ms);

/* Where an entry's answer came from: the address to reach the device at. */
typedef struct kes_gnxp_discovery_from {
    char ip[24];
} kes_gnxp_discovery_from_t;

/* As kes_gnxp_device_discovery_by_ifr, with from[i] (max of them, zeroed first; may be null)
 * the address entry i answered from. */
KES_API int kes_gnxp_device_discovery_from_by_ifr(kes_gnxp_discovery_dev_t *device,
                                                  kes_gnxp_discovery_from_t *from,
                                                  const char *ifr, int max, int wait_ms);

#ifdef __cplusplus
}
#endif
#endif
