// Commands 2 and 23: the tape-width confirmation, asked on a dialog thread
// of its own while the request window's thread waits for the answer.
#include "dialogs/branches/tapecheckbranch.h"

#include "dialogs/dialogthread.h"
#include "dialogs/tapecheck.h"
#include "resources/resource.h"
#include "service/session/requestfields.h"
#include "service/session/session.h"

namespace {

// What the two commands set differently.
struct TapeCheckVariant {
    int bSetWidthInMm;
    int bLoadedWidthInMm;
    int bLowRemain;
    int nTemplate;
};

int AskTapeCheck(CSession& session, const LMPAYLOAD_PARAMS& payload, const TapeCheckVariant& variant,
                 LMRESP_ANSWER* answer)
{
    session.SetTitle(FieldString(payload.szTitle));
    session.m_nSetWidth = payload.nParam1;
    session.m_nLoadedWidth = payload.nParam2;
    session.m_bSetWidthInMm = variant.bSetWidthInMm;
    session.m_bLoadedWidthInMm = variant.bLoadedWidthInMm;
    session.m_bLowRemain = variant.bLowRemain;
    session.m_nCheckTemplate = variant.nTemplate;
    return AnswerConfirmation(session, TapeCheckThreadProc, answer);
}

}  // namespace

int RunTapeCheck(CSession& session, const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer)
{
    return AskTapeCheck(session, payload, {payload.nParam3, payload.nParam4, 0, IDD_TAPECHECK}, answer);
}

int RunTapeCheckRemain(CSession& session, const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer)
{
    // nParam4 is not read: both lines go through the table.
    return AskTapeCheck(session, payload, {0, 0, payload.nParam3, IDD_TAPECHECKREMAIN}, answer);
}
