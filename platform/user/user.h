// The windowing half of the platform: window classes and windows, messages
// and queues, painting, input, timers, dialogs, message boxes and cursors.
#pragma once

#include "platform/user/builtin_classes.h"
#include "platform/user/button_messages.h"
#include "platform/user/cursors.h"
#include "platform/user/dialogs.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/msgbox.h"
#include "platform/user/paint.h"
#include "platform/user/queue.h"
#include "platform/user/rect.h"
#include "platform/user/styles.h"
#include "platform/user/timers.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"
