#pragma once
// The SDK's media converter, called like a program's main: stream copy into MP4 from an MP4,
// MOV or TS file, or from an alarm clip's (encrypted) HLS playlist. The command line holds one
// or more groups, each ending in its output path; "-y" may stand anywhere.
//
//   x [-qvvn N] [-qvdec KEY] [-qv TEXT] -i INPUT [-map 0:v|0:a|0:v:N|0:a:N|0:v:#LENS ...]
//     [-vcodec|-c:v copy] [-acodec|-c:a copy|aac] [-b:a RATE] [-r FPS] [-vtag TAG] OUTPUT  [next group ...]
//
// Inputs and outputs are plain local paths (no protocol prefix). Playlist segments are files
// inside the playlist's folder or files at the emulated cloud's own address. "-vtag" is taken
// only where it names the video's codec (hvc1/hev1 for H.265, avc1/avc3 for H.264); other
// video keeps its own tag. "0:v:#LENS" is the picture of the lens with that id.
//
// Runs synchronously on the calling thread. Each output is written under a temporary name and
// replaces an older file of its name only once it is complete (with or without "-y"); a failed
// or stopped conversion leaves no file behind.
//
// stop: null (as the platform's callers pass it), or the address of a std::atomic<bool>;
// setting it from another thread ends a running conversion with -5.
//
// 0: every output written; -1 bad arguments, -2 the input cannot be read or opened with the
// key, -3 a video map matches no stream, -4 an output cannot be written, -5 stopped.
int ffmpegprocess(int argc, char **argv, const void *stop);
