#pragma once
// What a camera's SD card holds: the card's state answers and its recordings per day, either
// listed by the fixture or generated from the serial and the date (deterministic). Pure model,
// no SDK records.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct cJSON;

namespace qvemu {

struct FxSdDay
{
    std::vector<std::string> spans;  // day-answer items as the card gives them ("hhmmss-hhmmss")
    std::vector<std::string> events; // event times, 14 digits yyyyMMddhhmmss (local)
};

struct FxSd
{
    // Successive answers of data point 114 (the last one repeats); empty: the dp value stands.
    std::vector<std::string> card;
    // Listed days ("yyyyMMdd"); when none are listed the schedule is generated.
    std::map<std::string, FxSdDay> days;
    bool listed = false;
};

enum { SD_MAX_SPANS = 2000, SD_MAX_EVENTS = 2000, SD_MAX_DAYS = 400, SD_MAX_CARD = 16 };

// Parses the optional "sd" member of a device or channel object.
bool parseSd(const cJSON *obj, FxSd *out, const std::string &path, std::string *error);

// Days in a month, 0 for an invalid year or month.
int daysInMonth(int year, int month);
// The recorded day of the serial's card: listed, or generated. With notAfter
// ("yyyyMMddhhmmss"), nothing after that moment: later days are empty, and that day's spans and
// events end there.
FxSdDay sdDay(const FxSd &sd, const std::string &serial, int year, int month, int day,
              const std::string &notAfter = std::string());
// The month answer: one 0/1 per day of the month, day 1 first; empty for an invalid month.
std::vector<int> sdMonth(const FxSd &sd, const std::string &serial, int year, int month,
                         const std::string &notAfter = std::string());

} // namespace qvemu
