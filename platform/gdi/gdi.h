// The drawing layer: bitmaps, device contexts, transfers, shapes, fonts and
// text, icons, system colours and screen metrics.
#pragma once

#include "platform/gdi/bitmaps.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/colors.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text_out.h"
