/* sender_c SERVER: asks the monitor that serves the relay server SERVER
 * whether it is there (command 8, which does nothing) and prints the answer.
 * Exit status 0 when it was answered with nResult 1, 1 otherwise, 2 for a
 * bad command line.
 *
 * Plain C99: the records of protocol/lmproto.h and the sender side of
 * relay/qsrelay.h are all a print path in C needs. The request is one
 * LMREQUEST sent through a client of the relay; the answer is one
 * LMRESPONSE of exactly LM_RESPONSE_SIZE bytes. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "protocol/lmproto.h"
#include "relay/qsrelay.h"

/* Sends one request and waits for its response. Returns an RTOU_ code;
 * RTOU_OK only for a whole response. */
static int Send(const wchar_t* server, const LMREQUEST* request, LMRESPONSE* response)
{
    HRTOUCLIENT client = NULL;
    DWORD size = 0;
    int result = RtouClientOpenW(server, 5000, &client);
    if (result != RTOU_OK)
        return result;
    memset(response, 0, sizeof *response);
    result = RtouClientSend(client, request, sizeof *request, response, sizeof *response, &size, 60000);
    RtouClientClose(client);
    if (result == RTOU_OK && size != LM_RESPONSE_SIZE)
        result = RTOU_E_IO;
    return result;
}

int wmain(int argc, wchar_t** argv)
{
    LMREQUEST request;
    LMRESPONSE response;
    int result;

    if (argc != 2 || !*argv[1]) {
        fprintf(stderr, "usage: sender_c SERVER\n");
        return 2;
    }
    memset(&request, 0, sizeof request); /* every field not set is zero */
    request.nCommand = LMCMD_NOP;
    result = Send(argv[1], &request, &response);
    if (result != RTOU_OK) {
        fprintf(stderr, "nop: no answer (relay error %d)\n", result);
        return 1;
    }
    printf("nop: nResult %d\n", (int)response.nResult);
    return response.nResult == 1 ? 0 : 1;
}
