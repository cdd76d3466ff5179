#pragma once
// The SDK's media converter, called like a program's main: turns an alarm clip's encrypted HLS
// playlist into MP4, one output per group of options ending in an output path.
//
//   x [-qvvn NAME] [-qvdec KEY] [-qv TEXT] -i PLAYLIST -map 0:v|0:v:#LENS [-map 0:a|0:a:0]
//     [-vcodec copy] [-acodec aac] OUTPUT  [next group ...]
//
// Runs synchronously on the calling thread. 0: every output written; -1 bad arguments, -2 the
// playlist cannot be read or opened with the key, -3 no stream matches a video map, -4 an
// output cannot be written. An existing output file is replaced once the new one is complete.
int ffmpegprocess(int argc, char **argv, int reserved);
