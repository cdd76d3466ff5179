#pragma once
// The command lines the embedded converter understands: stream copy from an MP4/MOV/TS file
// or an (encrypted) HLS playlist into MP4, as the clip exports and downloads ask for it.
#include <string>
#include <vector>

namespace qvemu {
namespace media {

struct ConvertArgs
{
    std::string input, output;
    bool overwrite = false;       // -y
    bool haveKey = false;
    std::string key;              // -qvdec: the key text of encrypted segments
    int vnumber = -1;             // -qvvn: accepted, names the picture's lens set
    std::string qv;               // -qv: accepted as given
    std::vector<std::string> maps; // -map 0:v, 0:a, 0:v:N, 0:a:N
    std::string vcodec = "copy", acodec = "copy";
    std::string vtag;             // -vtag, four characters
    int rate = 0;                 // -r: kept by a copy
};

// Parses argv (argv[0] is the program's name). False, with the reason, for an unknown option,
// a missing value, a second input or output, or a conversion other than a stream copy.
bool parseConvertArgs(const std::vector<std::string> &argv, ConvertArgs *out, std::string *error);

} // namespace media
} // namespace qvemu
