// The resource of the resource tests that holds the committed icon file.
#pragma once

#define QS_COMMITTED_ICON 900
