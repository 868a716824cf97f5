#pragma once

// The band panels of list mode and the switch between them.
#include "editor/panels/BandListView.h"
#include "editor/panels/BandStripView.h"
#include "editor/panels/ViewStyleSwitch.h"
