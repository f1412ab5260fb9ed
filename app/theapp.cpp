// The one application object of the program.
#include "app/lmuiapp.h"

CLMUIApp theApp;
