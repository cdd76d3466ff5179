// gnxp2sim: a simulated camera on 127.0.0.1 for looking at the gnxp2 protocol by hand.
// Usage: gnxp2sim [user] [password] [fps]   (prints the port, runs until SIGINT or SIGTERM)
#include "gnxp2sim.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

static volatile std::sig_atomic_t g_stop;

int main(int argc, char **argv)
{
    gnxp2sim::Config cfg;
    if (argc > 1)
        cfg.user = argv[1];
    if (argc > 2)
        cfg.password = argv[2];
    int fps = argc > 3 ? std::atoi(argv[3]) : 25;
    gnxp2sim::Simulator sim(cfg);
    if (sim.port() == 0) {
        std::fprintf(stderr, "gnxp2sim: no listening socket\n");
        return 1;
    }
    // One key frame a second, synthetic bytes.
    gnxp2sim::Stream stream;
    stream.fps = fps;
    gnxp2sim::Frame key;
    key.type = 'I';
    key.size = 60000;
    key.width = 1920;
    key.height = 1080;
    stream.frames.push_back(key);
    gnxp2sim::Frame delta;
    delta.size = 8000;
    for (int i = 1; i < (fps > 0 ? fps : 25); i++)
        stream.frames.push_back(delta);
    sim.setStream(gnxp2sim::Kind::Preview, stream);
    sim.setStream(gnxp2sim::Kind::Playback, stream);
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    std::printf("gnxp2sim listening on 127.0.0.1:%d (user %s)\n", sim.port(), cfg.user.c_str());
    std::fflush(stdout);
    while (!g_stop)
        pause();
    return 0;
}
