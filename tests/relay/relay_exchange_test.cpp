// Requests through the relay and back: frame limits, clients that wait,
// vanish, time out or come many at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <map>
#include <thread>

#include "hosted_server.h"

namespace {

using namespace relaytest;

// The response an echoing server gives for a frame: its first 1036 bytes,
// zero-padded.
std::vector<uint8_t> EchoOf(const std::vector<uint8_t>& frame)
{
    // A 4-byte frame comes back as those 4 bytes and 1032 zeros; a 1543-byte frame is cut to its
    // first 1036 bytes. The tail of a long frame thus shows up only in what the server received,
    // not in the answer.
    std::vector<uint8_t> echo(LM_RESPONSE_SIZE, 0);
    std::memcpy(echo.data(), frame.data(), std::min(frame.size(), echo.size()));
    return echo;
}

// A full request that names its client and its place in that client's order.
std::vector<uint8_t> NumberedFrame(int32_t command, int32_t client, int32_t sequence)
{
    // Everything but the command and the two numbers keeps the pattern of PatternFrame. The
    // numbers are written over it at their offsets within LMREQUEST, where ParamOf finds them
    // again.
    std::vector<uint8_t> frame = PatternFrame(command, LM_REQUEST_SIZE);
    std::memcpy(&frame[offsetof(LMREQUEST, u.params.nParam1)], &client, sizeof client);
    std::memcpy(&frame[offsetof(LMREQUEST, u.params.nParam2)], &sequence, sizeof sequence);
    return frame;
}

// Copies the bytes out, so the offset need not be aligned. The buffer must hold at least offset +
// 4 bytes, as nothing here checks it.
int32_t ParamOf(const std::vector<uint8_t>& buffer, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, &buffer[offset], sizeof value);
    return value;
}

class RelayExchange : public testing::Test {
protected:
    // GoogleTest skips the test body when this fails, so the tests can rely on a registered
    // window.
    void SetUp() override { ASSERT_TRUE(server.registered()); }

    // Checks that a plain request is still served.
    void ExpectServed(const char* when)
    {
        // Each call adds one request to the server's count, which the tests that check
        // ReceivedCount have to include.
        const std::vector<uint8_t> frame = PatternFrame(LMCMD_NOP, LM_REQUEST_SIZE);
        std::vector<uint8_t> response;
        EXPECT_EQ(SendFrame(server.name(), frame, &response), RTOU_OK)
            << when;
        EXPECT_EQ(response, EchoOf(frame)) << when;
    }

    // GoogleTest builds a new fixture object for every test, so each one has its own server under
    // its own name, with an empty record of requests.
    HostedServer server{UniqueName(L"exchange")};
};

TEST_F(RelayExchange, RefusesFramesOutsideTheLimitsAndServesOn)
{
    // 0 to 3 bytes are below the smallest accepted frame, which the next test shows to be 4. The
    // others lie above LM_FRAME_MAX, starting with the first length past it.
    const size_t lengths[] = {0, 1, 2, 3, LM_FRAME_MAX + 1, 2 * LM_FRAME_MAX, 1 << 20};
    for (size_t length : lengths) {
        const std::vector<uint8_t> frame = PatternFrame(LMCMD_NOP, length);
        // The client sees a lost connection and not RTOU_E_ARGS: the length is not refused as a
        // bad argument on its own side.
        EXPECT_EQ(SendFrame(server.name(), frame.data(), static_cast<DWORD>(length), nullptr), RTOU_E_DISCONNECTED)
            << length << " bytes";
        ExpectServed("after a refused frame");
    }
    // Refused frames never reach the window.
    EXPECT_EQ(server.ReceivedCount(), sizeof lengths / sizeof *lengths);
}

TEST_F(RelayExchange, CopiesAcceptedFramesIntoAZeroFilledBuffer)
{
    // Both ends of the accepted range with their neighbours inside it, and LM_REQUEST_SIZE with
    // lengths around it.
    const size_t lengths[] = {4, 5, 516, 1543, LM_REQUEST_SIZE, 1545, LM_FRAME_MAX - 1, LM_FRAME_MAX};
    std::vector<std::vector<uint8_t>> frames;
    for (size_t length : lengths) {
        frames.push_back(PatternFrame(LMCMD_NOP, length));
        std::vector<uint8_t> response;
        ASSERT_EQ(SendFrame(server.name(), frames.back().data(), static_cast<DWORD>(length), &response), RTOU_OK)
            << length << " bytes";
        EXPECT_EQ(response, EchoOf(frames.back())) << length << " bytes";
    }
    // The requests were sent one after another, each waiting for its answer, so received[i]
    // belongs to frames[i].
    const std::vector<Received> received = server.Requests();
    ASSERT_EQ(received.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const Received& r = received[i];
        const std::vector<uint8_t>& frame = frames[i];
        SCOPED_TRACE(testing::Message() << frame.size() << " bytes");
        EXPECT_EQ(r.wParam, sizeof(LMNOTIFY));
        EXPECT_TRUE(r.onServerThread);
        EXPECT_EQ(r.frameLength, frame.size());
        // Fatal, since the comparisons below run over the buffer on the assumption that it is at
        // least as long as the frame.
        ASSERT_EQ(r.buffer.size(), LM_FRAME_BUFFER);
        EXPECT_TRUE(std::equal(frame.begin(), frame.end(), r.buffer.begin()));
        // Counts the zeros behind the frame and expects as many as there are bytes. For a 4-byte
        // frame, that is LM_FRAME_BUFFER - 4.
        EXPECT_EQ(std::count(r.buffer.begin() + static_cast<ptrdiff_t>(frame.size()), r.buffer.end(), 0),
                  static_cast<ptrdiff_t>(LM_FRAME_BUFFER - frame.size()));
    }
}

TEST_F(RelayExchange, ServesASecondClientWhileTheFirstWaits)
{
    const std::vector<uint8_t> held = PatternFrame(kHoldCommand, LM_REQUEST_SIZE);
    std::vector<uint8_t> heldResponse;
    auto first = std::async(std::launch::async, [&] {
        return SendFrame(server.name(), held, &heldResponse);
    });
    // Without this wait the plain request might get in first, and the test would show nothing
    // about a waiting client.
    ASSERT_TRUE(server.WaitReceived(1));

    ExpectServed("while the first client waits");
    // A wait of zero seconds only asks for the state: timeout means that the first client still
    // has no answer.
    EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    server.ReleaseHeld();
    EXPECT_EQ(first.get(), RTOU_OK);
    // Read only after get(), which guarantees that the other thread has finished writing it.
    EXPECT_EQ(heldResponse, EchoOf(held));
}

TEST_F(RelayExchange, DropsOnlyTheAnswerOfAClientThatVanished)
{
    const int kClients = 8;
    for (int i = 0; i < kClients; ++i) {
        // Sends one request and goes away without waiting for the answer.
        RawPipe pipe(server.name());
        ASSERT_TRUE(pipe.Connected());
        EXPECT_TRUE(pipe.Write(NumberedFrame(kHoldCommand, i, 0)));
        // Gone once its request is in the window's hands, before the answer.
        // (A client that leaves before the server has even accepted it may
        // take its request along: that is the pipe's business.)
        const bool received = server.WaitReceived(i + 1);
        pipe.Close();
        ASSERT_TRUE(received) << "request " << i;
    }
    ExpectServed("while the vanished clients' requests are held");

    // The requests stayed intact until they were answered and closed.
    server.ReleaseHeld();
    // The list also holds the plain requests' commands, so only kHoldCommand is counted. All 8
    // must have been answered, although no client was left to read the answers.
    const std::vector<int32_t> answered = server.AnsweredCommands();
    EXPECT_EQ(std::count(answered.begin(), answered.end(), kHoldCommand), kClients);
    ExpectServed("after the answers were dropped");
}

TEST_F(RelayExchange, ServesManyClientsAtOnceEachInItsOrder)
{
    const int kClients = 40;
    const int kRequests = 25;
    std::atomic<int> connected{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            HRTOUCLIENT client = nullptr;
            if (RtouClientOpenW(server.name().c_str(), 10000, &client) != RTOU_OK) {
                ++failures;
                // A client that could not connect is counted as well; otherwise the others would
                // wait for the full 40 forever.
                ++connected;
                return;
            }
            // Every client is connected before any of them sends.
            ++connected;
            while (connected.load() < kClients)
                Sleep(1);
            for (int s = 0; s < kRequests; ++s) {
                const std::vector<uint8_t> frame = NumberedFrame(LMCMD_NOP, c, s);
                std::vector<uint8_t> response(LM_RESPONSE_SIZE);
                DWORD size = 0;
                // The comparison runs only after a successful send, so a request adds at most one
                // failure, whichever way it goes wrong.
                if (RtouClientSend(client, frame.data(), static_cast<DWORD>(frame.size()), response.data(),
                                   static_cast<DWORD>(response.size()), &size, 20000) != RTOU_OK ||
                    response != EchoOf(frame))
                    ++failures;
            }
            RtouClientClose(client);
        });
    }
    // The threads use this function's variables by reference, so they must end before it does, and
    // before the server's record is read.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);

    // Maps each client to its sequence numbers as they arrived. Clients may interleave freely, but
    // each list must be exactly 0 to 24, which also rules out lost and repeated requests.
    std::map<int32_t, std::vector<int32_t>> order;
    for (const Received& r : server.Requests())
        order[ParamOf(r.buffer, offsetof(LMREQUEST, u.params.nParam1))].push_back(
            ParamOf(r.buffer, offsetof(LMREQUEST, u.params.nParam2)));
    ASSERT_EQ(order.size(), static_cast<size_t>(kClients));
    std::vector<int32_t> expected(kRequests);
    for (int s = 0; s < kRequests; ++s)
        expected[static_cast<size_t>(s)] = s;
    for (const auto& client : order)
        EXPECT_EQ(client.second, expected) << "client " << client.first;
}

TEST_F(RelayExchange, HoldsAClientsNextFrameUntilItsFirstIsAnswered)
{
    // A client that writes three frames without waiting gets three answers,
    // in its order, and the window never has two of its requests at once.
    RawPipe pipe(server.name());
    ASSERT_TRUE(pipe.Connected());
    const std::vector<uint8_t> frames[] = {NumberedFrame(kHoldCommand, 7, 0), NumberedFrame(LMCMD_NOP, 7, 1),
                                           NumberedFrame(LMCMD_NOP, 7, 2)};
    for (const auto& frame : frames)
        ASSERT_TRUE(pipe.Write(frame));
    ASSERT_TRUE(server.WaitReceived(1));
    ExpectServed("while the first frame is held");
    // One is the held frame and the other the plain request just served. That request was sent
    // after all three frames, so a frame let through early would have had time to be counted.
    EXPECT_EQ(server.ReceivedCount(), 2u) << "the held client's next frame reached the window early";

    server.ReleaseHeld();
    for (const auto& frame : frames) {
        std::vector<uint8_t> response;
        ASSERT_TRUE(pipe.Read(&response, 30000));
        EXPECT_EQ(response, EchoOf(frame));
    }
}

TEST_F(RelayExchange, TimeOutLeavesTheClientBroken)
{
    HRTOUCLIENT client = nullptr;
    ASSERT_EQ(RtouClientOpenW(server.name().c_str(), 30000, &client), RTOU_OK);
    const std::vector<uint8_t> held = PatternFrame(kHoldCommand, LM_REQUEST_SIZE);
    std::vector<uint8_t> response(LM_RESPONSE_SIZE);
    // Any value but 0 will do: the check below then proves that the failed call reset it.
    DWORD size = 123;
    EXPECT_EQ(RtouClientSend(client, held.data(), static_cast<DWORD>(held.size()), response.data(),
                             static_cast<DWORD>(response.size()), &size, 300),
              RTOU_E_TIMEOUT);
    EXPECT_EQ(size, 0u);
    const std::vector<uint8_t> nop = PatternFrame(LMCMD_NOP, LM_REQUEST_SIZE);
    // The server could answer this request, yet the client refuses it. A late answer to the first
    // request could otherwise be taken for the answer to this one.
    EXPECT_EQ(RtouClientSend(client, nop.data(), static_cast<DWORD>(nop.size()), response.data(),
                             static_cast<DWORD>(response.size()), &size, 30000),
              RTOU_E_BROKEN);
    RtouClientClose(client);
    // Released only after the client is closed, so the late answer finds nobody waiting, and the
    // server must carry on regardless.
    server.ReleaseHeld();
    ExpectServed("after the broken client");
}

TEST_F(RelayExchange, UnansweredRequestsEndAsTheServerDecides)
{
    // The first case needs a short limit, since only the limit ends it. The second has a long one,
    // so that the result comes from the closed message and not from the clock.
    const struct {
        int32_t command;
        DWORD timeoutMs;
        int expected;
    } cases[] = {
        {kIgnoreCommand, 300, RTOU_E_TIMEOUT},               // never answered nor closed
        {kCloseUnansweredCommand, 10000, RTOU_E_DISCONNECTED},  // closed without an answer
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> frame = PatternFrame(c.command, LM_REQUEST_SIZE);
        EXPECT_EQ(SendFrame(server.name(), frame, nullptr, c.timeoutMs),
                  c.expected)
            << "command " << c.command;
        ExpectServed("after an unanswered request");
    }
}

TEST_F(RelayExchange, AResponseTooLongForTheBufferLeavesTheClientUsable)
{
    HRTOUCLIENT client = nullptr;
    ASSERT_EQ(RtouClientOpenW(server.name().c_str(), 30000, &client), RTOU_OK);
    const std::vector<uint8_t> frame = PatternFrame(LMCMD_NOP, LM_REQUEST_SIZE);
    std::vector<uint8_t> response(LM_RESPONSE_SIZE, 0xEE);
    DWORD size = 0;
    // The vector has room for the full response, but the call is told 100 bytes, so this is the
    // length it has to respect.
    EXPECT_EQ(RtouClientSend(client, frame.data(), static_cast<DWORD>(frame.size()), response.data(), 100, &size,
                             30000),
              RTOU_E_IO);
    // The size reports the full length of the response, not the 100 bytes offered, so a caller can
    // tell how much room it needs.
    EXPECT_EQ(size, LM_RESPONSE_SIZE);
    EXPECT_EQ(response[0], 0xEE) << "nothing is copied";
    // The same client is used again and gets its answer, unlike after a timeout, where the next
    // send gives RTOU_E_BROKEN.
    EXPECT_EQ(RtouClientSend(client, frame.data(), static_cast<DWORD>(frame.size()), response.data(),
                             static_cast<DWORD>(response.size()), &size, 30000),
              RTOU_OK);
    EXPECT_EQ(response, EchoOf(frame));
    RtouClientClose(client);
}

// A buffer that is missing is refused before anything goes down the pipe,
// whatever the sizes given with it; the client stays usable.
TEST_F(RelayExchange, MissingBuffersAreRefusedBeforeAnythingIsSent)
{
    HRTOUCLIENT client = nullptr;
    ASSERT_EQ(RtouClientOpenW(server.name().c_str(), 30000, &client), RTOU_OK);
    const std::vector<uint8_t> frame = PatternFrame(LMCMD_NOP, LM_REQUEST_SIZE);
    const DWORD frameSize = static_cast<DWORD>(frame.size());
    std::vector<uint8_t> response(LM_RESPONSE_SIZE);
    const DWORD capacity = static_cast<DWORD>(response.size());
    const struct {
        const char* what;
        const void* request;
        DWORD requestSize;
        void* response;
        DWORD capacity;
    } cases[] = {
        {"no response buffer", frame.data(), frameSize, nullptr, capacity},
        {"no response buffer, capacity 0", frame.data(), frameSize, nullptr, 0},
        {"no request", nullptr, frameSize, response.data(), capacity},
    };
    DWORD size = 0;
    for (const auto& c : cases)
        EXPECT_EQ(RtouClientSend(client, c.request, c.requestSize, c.response, c.capacity, &size, 30000), RTOU_E_ARGS)
            << c.what;
    EXPECT_EQ(RtouClientSend(client, frame.data(), frameSize, response.data(), capacity, &size, 30000), RTOU_OK);
    EXPECT_EQ(response, EchoOf(frame));
    EXPECT_EQ(server.ReceivedCount(), 1u) << "a refused call sent its frame";
    RtouClientClose(client);
}

TEST(RelayClient, RefusesBadArguments)
{
    // Starts as something other than null, so that the check after the first call proves that a
    // refused open clears it.
    HRTOUCLIENT client = reinterpret_cast<HRTOUCLIENT>(1);
    EXPECT_EQ(RtouClientOpenW(nullptr, 100, &client), RTOU_E_ARGS);
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(RtouClientOpenW(L"", 100, &client), RTOU_E_ARGS);
    EXPECT_EQ(RtouClientOpenW(std::wstring(300, L'x').c_str(), 100, &client), RTOU_E_ARGS);
    EXPECT_EQ(RtouClientOpenW(L"x", 100, nullptr), RTOU_E_ARGS);
    char buffer[4] = {};
    EXPECT_EQ(RtouClientSend(nullptr, buffer, 4, buffer, 4, nullptr, 100), RTOU_E_ARGS);
    // There is no result to check; the test passes if the call returns.
    RtouClientClose(nullptr);
}

TEST(RelayClient, ReportsAMissingServerAtOnce)
{
    HRTOUCLIENT client = nullptr;
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(RtouClientOpenW(UniqueName(L"nobody").c_str(), 60000, &client), RTOU_E_NOSERVER);
    EXPECT_EQ(client, nullptr);
    // Not a timing assertion on speed: only that the 60 s limit was not waited out.
    EXPECT_LT(GetTickCount64() - start, 30000u);
}

TEST(RelayClient, SeesTheServerCloseUnderIt)
{
    // Held by pointer so that the test can destroy the server while both clients are still open.
    auto server = std::make_unique<HostedServer>(UniqueName(L"closing"));
    ASSERT_TRUE(server->registered());
    HRTOUCLIENT idle = nullptr;
    ASSERT_EQ(RtouClientOpenW(server->name().c_str(), 30000, &idle), RTOU_OK);
    const std::vector<uint8_t> held = PatternFrame(kHoldCommand, LM_REQUEST_SIZE);
    auto waiting = std::async(std::launch::async, [&] {
        return SendFrame(server->name(), held, nullptr, 60000);
    });
    // The thread uses server too, so its request must have arrived before reset() takes the object
    // away.
    ASSERT_TRUE(server->WaitReceived(1));
    server.reset();  // closes the server with the held message unanswered

    EXPECT_EQ(waiting.get(), RTOU_E_DISCONNECTED);
    const std::vector<uint8_t> nop = PatternFrame(LMCMD_NOP, LM_REQUEST_SIZE);
    char response[LM_RESPONSE_SIZE];
    // This client had no request under way when the server closed, and learns of it from its first
    // send. The code is the same as for the client that was waiting.
    EXPECT_EQ(RtouClientSend(idle, nop.data(), static_cast<DWORD>(nop.size()), response, sizeof response, nullptr,
                             30000),
              RTOU_E_DISCONNECTED);
    RtouClientClose(idle);
}

}  // namespace
