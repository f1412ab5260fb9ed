#include "tools/qssend/replay_trace.h"

#include <cstring>

#include "protocol/lmcommands.h"
#include "support/request_json.h"

namespace qssend {

namespace {

// The digits of text from at, count of them; false when one is not a digit.
bool Digits(const std::string& text, size_t at, size_t count, int64_t* value)
{
    *value = 0;
    // There is no bounds check here; the caller must have made sure that text reaches at + count.
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

// Days from 1970-01-01 to the date (proleptic Gregorian calendar).
int64_t DaysFromEpoch(int64_t year, int64_t month, int64_t day)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    year -= month <= 2 ? 1 : 0;
    // An era is 400 years, or 146097 days. Taking 399 off a negative year makes the division round
    // down instead of towards zero.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 gives the days before month m: 31 for April (m =
    // 1), 61 for May (m = 2).
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the day number of 1970-01-01 counted from 0000-03-01, so that date comes out as 0.
    return era * 146097 + dayOfEra - 719468;
}

// A field of an answer: a record name (letters and digits) with an integer
// or a string.
bool IsAnswerField(const std::string& name, const JsonValue& value)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return value.kind == JsonValue::Kind::String || (value.kind == JsonValue::Kind::Number && value.isInteger);
}

}  // namespace

bool ParseTraceTime(const std::string& text, int64_t* milliseconds)
{
    // The length is checked first, which makes the fixed positions here and in the Digits calls
    // valid.
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || text[23] != 'Z')
        return false;
    int64_t year, month, day, hour, minute, second, ms;
    if (!Digits(text, 0, 4, &year) || !Digits(text, 5, 2, &month) || !Digits(text, 8, 2, &day) ||
        !Digits(text, 11, 2, &hour) || !Digits(text, 14, 2, &minute) || !Digits(text, 17, 2, &second) ||
        !Digits(text, 20, 3, &ms))
        return false;
    // Second 60 is let through for a leap second and gives the same value as second 0 of the next
    // minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return false;
    *milliseconds = ((DaysFromEpoch(year, month, day) * 24 + hour) * 60 + minute) * 60000 + second * 1000 + ms;
    return true;
}

bool ReadTracedRequest(const std::string& line, TracedRequest* traced, std::string* why)
{
    if (line.find('\0') != std::string::npos) {
        *why = "zero bytes in the line: UTF-16 text? A trace is UTF-8";
        return false;
    }
    JsonValue value;
    if (!ParseJson(line, &value) || value.kind != JsonValue::Kind::Object) {
        *why = "not a whole line of JSON";
        return false;
    }
    TracedRequest read;
    const JsonValue* time = value.Find("time");
    if (!time || time->kind != JsonValue::Kind::String || !ParseTraceTime(time->text, &read.startMs)) {
        *why = "no time of the form 2026-12-17T07:32:35.662Z";
        return false;
    }
    read.time = time->text;
    std::memset(&read.request, 0, sizeof read.request);
    if (!JsonInt32(value.Find("cmd"), &read.request.nCommand)) {
        *why = "no command code";
        return false;
    }
    const JsonValue* request = value.Find("request");
    if (!request || !ReadRequestMembers(*request, RequestLayoutOf(read.request.nCommand), &read.request)) {
        *why = "the request's fields are not those of the command's layout";
        return false;
    }
    const JsonValue* response = value.Find("response");
    int32_t nResult = 0;
    if (!response || response->kind != JsonValue::Kind::Object || !JsonInt32(response->Find("nResult"), &nResult)) {
        *why = "no answer with nResult";
        return false;
    }
    for (const auto& member : response->members) {
        if (!IsAnswerField(member.first, member.second)) {
            *why = "an answer member that is not a record field with a number or a string";
            return false;
        }
    }
    const JsonValue* us = value.Find("us");
    if (!us || us->kind != JsonValue::Kind::Number || !us->isInteger || us->integer < 0) {
        *why = "no duration";
        return false;
    }
    read.microseconds = us->integer;
    read.response = *response;
    *traced = std::move(read);
    return true;
}

int64_t RecordedGapMs(const TracedRequest& previous, const TracedRequest& next)
{
    // The pause runs from the end of serving, not its start. A request begun at 1000 ms that took
    // 2500 us was answered at 1002, so a next one at 1010 gives 8 ms.
    const int64_t answered = previous.startMs + previous.microseconds / 1000;
    return next.startMs > answered ? next.startMs - answered : 0;
}

}  // namespace qssend
