/*
 * Checks a converter command line and splits it into groups, each a run of options with one input,
 * closed by its output name, and refuses anything beyond a stream copy. The parser fills one
 * ConvertArgs at a time, pushes it when a plain argument names the output, and writes the job to
 * out only when the whole line passed. A separate test tells protocol-like paths from plain ones.
 */
#include "ffmpeg_args.h"

#include <algorithm>
#include <cctype>

namespace qvemu {
namespace media {

namespace {

bool digits(const std::string &s)
{
    // At most nine digits, so std::stoi on such text cannot overflow an int (999999999 fits).
    return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// 0:v / 0:a, a stream by its place (0:v:N, 0:a:N), or a lens's picture by its id (0:v:#L).
bool validMap(const std::string &m)
{
    // The length caps allow up to three digits after 0:v:# (8 characters) and two after 0:v: or
    // 0:a: (6 characters): 0:a:12 passes, 0:a:123 fails.
    if (m == "0:v" || m == "0:a")
        return true;
    if (m.compare(0, 5, "0:v:#") == 0)
        return digits(m.substr(5)) && m.size() <= 8;
    return (m.compare(0, 4, "0:v:") == 0 || m.compare(0, 4, "0:a:") == 0) && digits(m.substr(4)) &&
           m.size() <= 6;
}

} // namespace

bool parseConvertArgs(const std::vector<std::string> &argv, ConvertJob *out, std::string *error)
{
    ConvertJob job;
    ConvertArgs a;
    bool started = false; // options seen since the last output
    auto fail = [error](const std::string &why) {
        *error = why;
        return false;
    };
    // Starts at 1 to skip the program's name; value() moves i past an option's argument and fails
    // when the option is the last word.
    for (size_t i = 1; i < argv.size(); i++) {
        const std::string &o = argv[i];
        auto value = [&](std::string *v) {
            if (i + 1 >= argv.size())
                return false;
            *v = argv[++i];
            return true;
        };
        std::string v;
        if (o == "-y") {
            job.overwrite = true;
            continue;
        }
        // Every option but -y opens a group, so the check after the loop catches a trailing "-i
        // clip.ts" that has no output.
        started = true;
        if (o == "-qvdec") {
            if (!value(&a.key))
                return fail("-qvdec needs a key");
            a.haveKey = true;
        } else if (o == "-qvvn") {
            if (!value(&a.vnumber) || a.vnumber.empty())
                return fail("-qvvn needs a value");
        } else if (o == "-qv") {
            if (!value(&a.qv))
                return fail("-qv needs a value");
        } else if (o == "-i") {
            if (!a.input.empty())
                return fail("one input per output");
            if (!value(&a.input) || a.input.empty())
                return fail("-i needs a file");
        } else if (o == "-map") {
            if (!value(&v) || !validMap(v))
                return fail("-map takes 0:v, 0:a, 0:v:N, 0:a:N or 0:v:#LENS");
            a.maps.push_back(v);
        } else if (o == "-vcodec" || o == "-c:v") {
            if (!value(&a.vcodec))
                return fail(o + " needs a codec");
        } else if (o == "-acodec" || o == "-c:a") {
            if (!value(&a.acodec))
                return fail(o + " needs a codec");
        } else if (o == "-b:a") {
            if (!value(&v) || v.empty())
                return fail("-b:a needs a rate");
        } else if (o == "-r") {
            if (!value(&v) || !digits(v) || std::stoi(v) <= 0 || std::stoi(v) > 240)
                return fail("-r needs a frame rate 1..240");
            a.rate = std::stoi(v);
        } else if (o == "-vtag") {
            if (!value(&a.vtag) || a.vtag.size() != 4)
                return fail("-vtag needs four characters");
        } else if (!o.empty() && o[0] == '-') {
            return fail("unknown option " + o);
        } else if (o.empty() || a.input.empty()) {
            return fail("an output without an input");
        } else {
            if (a.vcodec != "copy")
                return fail("video is only copied");
            if (a.acodec != "copy" && a.acodec != "aac")
                return fail("audio is only copied");
            a.output = o;
            job.outputs.push_back(a);
            // Cleared so the next group starts from the defaults, its codecs back to copy.
            a = ConvertArgs();
            started = false;
        }
    }
    if (started)
        return fail("options after the last output");
    if (job.outputs.empty())
        return fail("an input and an output are needed");
    *out = job;
    return true;
}

bool hasProtocolPrefix(const std::string &path)
{
    const size_t colon = path.find(':');
    if (colon == std::string::npos || colon == 0)
        return colon == 0;
    return std::all_of(path.begin(), path.begin() + static_cast<long>(colon), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
}

} // namespace media
} // namespace qvemu
