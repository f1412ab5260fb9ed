// A sender process for the load tests: runs one request stream against a
// monitor and writes what came back to a report file.
//
//   qs_load_sender --server NAME --sender K --steps N [--kind stateless|notices]
//                  [--report PATH] [--go EVENT] [--timeout-ms MS]
//
// With --go it waits (at most a minute) until the named event is set, so
// that several senders start at once. Exit code: 0 every answer right,
// 1 some wrong or lost, 2 bad arguments.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/handle.h"
#include "hardening/load_run.h"
#include "support/numbers.h"
#include "tools/driver/temp_files.h"

int wmain(int argc, wchar_t** argv)
{
    qshard::LoadPlan plan;
    std::wstring report, go;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring key = argv[i];
        const wchar_t* value = argv[i + 1];
        int64_t n = 0;
        if (key == L"--server") plan.server = value;
        else if (key == L"--report") report = value;
        else if (key == L"--go") go = value;
        else if (key == L"--kind" && std::wstring(value) == L"stateless") plan.kind = qshard::MixKind::Stateless;
        else if (key == L"--kind" && std::wstring(value) == L"notices") plan.kind = qshard::MixKind::WithNotices;
        else if (key == L"--sender" && ParseNumber(value, 0, UINT32_MAX, &n)) plan.sender = static_cast<uint32_t>(n);
        else if (key == L"--steps" && ParseNumber(value, 0, INT64_MAX, &n)) plan.steps = static_cast<uint64_t>(n);
        else if (key == L"--timeout-ms" && ParseNumber(value, 0, UINT32_MAX, &n)) plan.timeoutMs = static_cast<DWORD>(n);
        else {
            std::fwprintf(stderr, L"qs_load_sender: bad argument %ls\n", key.c_str());
            return 2;
        }
    }
    if (argc % 2 == 0 || plan.server.empty() || plan.steps == 0) {
        std::fwprintf(stderr, L"usage: qs_load_sender --server NAME --sender K --steps N [--kind stateless|notices] "
                              L"[--report PATH] [--go EVENT] [--timeout-ms MS]\n");
        return 2;
    }
    if (!go.empty()) {
        const CHandle event(OpenEventW(SYNCHRONIZE, FALSE, go.c_str()));
        if (!event) {
            std::fwprintf(stderr, L"qs_load_sender: no event %ls\n", go.c_str());
            return 2;
        }
        const DWORD wait = WaitForSingleObject(event.Get(), 60000);
        if (wait != WAIT_OBJECT_0)
            return 1;
    }
    const qshard::LoadResult result = qshard::RunLoad(plan);
    const std::string text = result.Serialize();
    if (report.empty())
        std::fputs(text.c_str(), stdout);
    else if (!WriteWholeFile(report, text))
        return 1;
    return result.AllRight() ? 0 : 1;
}
