#pragma once
// The command lines the embedded converter understands: stream copy from an MP4/MOV/TS file
// or an (encrypted) HLS playlist into MP4, as the clip exports, the alarm clip saving and the
// LAN download ask for it. A command line holds one or more groups, each ending in its output.
#include <string>
#include <vector>

namespace qvemu {
namespace media {

struct ConvertArgs
{
    std::string input, output;
    bool haveKey = false;
    std::string key;              // -qvdec: the key text of encrypted segments
    std::string vnumber;          // -qvvn: accepted, names the picture's lens set
    std::string qv;               // -qv: accepted as given
    std::vector<std::string> maps; // -map 0:v, 0:a, 0:v:N, 0:a:N, 0:v:#LENS
    std::string vcodec = "copy", acodec = "copy";
    std::string vtag;             // -vtag, four characters
    int rate = 0;                 // -r: kept by a copy
};

struct ConvertJob
{
    bool overwrite = false; // -y, anywhere on the line
    std::vector<ConvertArgs> outputs;
};

// Parses argv (argv[0] is the program's name). False, with the reason, for an unknown option,
// a missing value, a group without its input or output, options after the last output, or a
// conversion other than a stream copy.
bool parseConvertArgs(const std::vector<std::string> &argv, ConvertJob *out, std::string *error);

// True for a path that starts like an address or a protocol ("http:", "file:", "concat:");
// a colon further in (a camera named "Door:1") is part of a plain file name.
bool hasProtocolPrefix(const std::string &path);

} // namespace media
} // namespace qvemu
