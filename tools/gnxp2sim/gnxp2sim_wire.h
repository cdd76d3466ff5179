#pragma once
// Internal: the simulator's header encoder and decoder.
#include "gnxp2sim.h"

namespace gnxp2sim {

uint32_t le32(const char *p);
// A 48-byte header; badSum spoils its check sum.
std::string header(uint32_t cmd, uint32_t async, uint32_t msgLen, uint32_t datLen, bool badSum);
// Takes the next whole packet off the front of buf (bytes before a start code, and headers with
// a wrong check sum or a body over maxBody, are dropped). 1 when out was filled, 0 for more bytes.
int takePacket(std::string &buf, Request &out, size_t maxBody);

} // namespace gnxp2sim
