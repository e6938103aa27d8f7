// The bold title font that every live Dialog shares.
#pragma once

// Deletes the shared font; called when the last Dialog goes.
void ReleaseDialogTitleFont();
