#include "bench/spine/hops.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/spine/samples.h"
#include "relay/qsrelay.h"
#include "tools/driver/qsmon_process.h"
#include "tools/driver/requests.h"

namespace bench {

namespace {

struct Relayed {
    double read, posted, answered, written;
};

// Reading stops at the first record that is not four whole numbers. A log that cannot be opened
// gives no records, which ends in MeasureHops returning false.
std::vector<Relayed> ReadHopLog(const std::wstring& path)
{
    std::vector<Relayed> records;
    FILE* file = _wfopen(path.c_str(), L"r");
    if (!file)
        return records;
    long long r = 0, p = 0, a = 0, w = 0;
    while (std::fscanf(file, "%lld %lld %lld %lld", &r, &p, &a, &w) == 4)
        records.push_back({double(r), double(p), double(a), double(w)});
    std::fclose(file);
    return records;
}

}  // namespace

bool MeasureHops(int requests, std::vector<Figure>& figures)
{
    const std::wstring log = TempFilePath(L"qs-bench-hops");
    if (log.empty())
        return false;
    qsui::QsmonProcess monitor(qsui::QsmonProcess::Options{L"", L"", {{L"QSRELAY_HOPS", log}}, 60000});
    if (!monitor.Start())
        return false;
    HRTOUCLIENT client = nullptr;
    if (RtouClientOpenW(monitor.ServerName().c_str(), 10000, &client) != RTOU_OK)
        return false;
    const LMREQUEST nop = qsui::MakeRequest(LMCMD_NOP);
    LMRESPONSE response;
    std::vector<double> sent, received;
    for (int i = 0; i < requests; ++i) {
        DWORD got = 0;
        const double t0 = NowUs();
        if (RtouClientSend(client, &nop, sizeof nop, &response, sizeof response, &got, 30000) != RTOU_OK)
            break;
        // Both times are stored only after a successful send, so sent and received stay the same
        // length and index i means the same round trip in each.
        received.push_back(NowUs());
        sent.push_back(t0);
    }
    RtouClientClose(client);
    monitor.Shutdown();
    const std::vector<Relayed> relayed = ReadHopLog(log);
    DeleteFileW(log.c_str());

    // Each round trip has the one request the relay read while it lasted.
    std::vector<double> toRead, toPosted, toAnswered, toWritten, toClient;
    // One forward pass over two lists in time order. With a send at 100 and its answer at 180, a
    // record read at 90 is skipped and one read at 120 matches, giving 20 for the first hop. k
    // stays on a matched record; the next send is later, so the inner loop steps past it.
    size_t k = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        while (k < relayed.size() && relayed[k].read < sent[i])
            ++k;
        if (k == relayed.size())
            break;
        const Relayed& r = relayed[k];
        // A record read after this answer arrived is left for a later round trip, and one with no
        // written time cannot give the last two hops.
        if (r.read > received[i] || r.written == 0)
            continue;
        toRead.push_back(r.read - sent[i]);
        toPosted.push_back(r.posted - r.read);
        toAnswered.push_back(r.answered - r.posted);
        toWritten.push_back(r.written - r.answered);
        toClient.push_back(received[i] - r.written);
    }
    if (toRead.empty())
        return false;
    const struct {
        const char* name;
        const std::vector<double>& values;
    } hops[] = {
        {"hop: sent -> frame read by the relay, median", toRead},
        {"hop: frame read -> notification posted, median", toPosted},
        {"hop: posted -> answered (window wakes, dispatch), median", toAnswered},
        {"hop: answered -> answer written, median", toWritten},
        {"hop: answer written -> client has it, median", toClient},
    };
    // Each median is taken on its own, so the five need not add up to the median round trip. Zero
    // floor and goal print as dashes in the table.
    for (const auto& hop : hops)
        figures.push_back({hop.name, "us", Percentile(hop.values, 50), 0, 0, ""});
    return true;
}

}  // namespace bench
