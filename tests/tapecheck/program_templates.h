// The dialog templates inside a program file: read one, change the width of
// one of its controls, write templates back into a copy of the program. The
// growth tests use a copy of the monitor whose width lines are narrower than
// the texts they are given; everything else in the copy is the monitor.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

typedef std::vector<BYTE> TemplateBytes;

// Dialog nId (Chinese, PRC) of the program file at path; false when the file
// or the template cannot be read.
bool ReadProgramTemplate(const std::wstring& path, UINT nId, TemplateBytes& bytes);

// Sets the width, in dialog units, of the control nControlId of an extended
// dialog template; false when the template has no such control or is not
// well-formed.
bool SetControlWidth(TemplateBytes& bytes, DWORD nControlId, short cx);

struct ProgramTemplate {
    UINT nId;
    TemplateBytes bytes;
};

// Replaces the dialogs of the program file at path (Chinese, PRC) with
// templates; false when the file cannot be updated.
bool WriteProgramTemplates(const std::wstring& path, const std::vector<ProgramTemplate>& templates);
